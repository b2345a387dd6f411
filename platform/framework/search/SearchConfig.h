#pragma once

#include <map>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

namespace kvds::framework {

/// The objects that describe a search, by name.
class CSearchConfig final : public ComObject<IKVCFSearchConfigBuilder, IKVCFSearchConfig, IKVCFFreeThreaded> {
public:
    /// NULL removes the key.
    STDMETHODIMP SetValue(BSTR key, IUnknown* value) override;
    STDMETHODIMP GetValue(BSTR key, IUnknown** value) override;

private:
    CCritSec lock_;
    std::map<std::wstring, CAgileGITPtr<IUnknown>, std::less<>> values_;
};

}  // namespace kvds::framework
