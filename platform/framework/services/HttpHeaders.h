#pragma once

#include <vector>

#include "foundation/com/Com.h"

namespace kvds::framework {

/// A list of HTTP headers that can only grow, and in which a name may occur more than once. An enumerator sees the
/// list as it was when it was asked for.
class CHttpHeaders final : public ComObject<IKVCFHttpHeaderBuilder, IKVCFHttpHeaders, IKVCFFreeThreaded> {
public:
    struct Header {
        Bstr name;
        Bstr value;
    };

    STDMETHODIMP Add(BSTR name, BSTR value) override;
    STDMETHODIMP GetHeaders(IKVCFHttpHeaders** headers) override;

    STDMETHODIMP GetEnumerator(IKVCFHttpHeaderEnumerator** enumerator) override;

private:
    CCritSec lock_;
    std::vector<Header> headers_;
};

}  // namespace kvds::framework
