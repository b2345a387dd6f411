#pragma once

#include <string>
#include <vector>

#include "foundation/com/Com.h"

namespace kvds::framework {

/// A list of texts that can only grow. An enumerator sees the list as it was when it was asked for.
class CStringList final : public ComObject<IKVCFStringList, IKVCFStringListBuilder, IKVCFFreeThreaded> {
public:
    explicit CStringList(std::vector<std::wstring> texts = {}) : texts_(std::move(texts)) {}

    STDMETHODIMP GetCount(long* count) override;
    STDMETHODIMP GetAt(long index, BSTR* text) override;

    STDMETHODIMP Add(BSTR text) override;
    STDMETHODIMP GetEnumerator(IKVCFStringEnumerator** enumerator) override;

private:
    CCritSec lock_;
    std::vector<std::wstring> texts_;
};

}  // namespace kvds::framework
