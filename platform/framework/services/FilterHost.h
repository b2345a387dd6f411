#pragma once

#include <map>
#include <optional>
#include <string>

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Loads the IFilter that the system has registered for the extension of the stream's name.
class CFilterHost final : public ComObject<IKVCFFilterHost, IKVCFFreeThreaded> {
public:
    STDMETHODIMP Open() override;
    /// Forgets which filters it has looked up.
    STDMETHODIMP Close() override;
    STDMETHODIMP LoadFilter(IStream* stream, IUnknown** filter) override;

private:
    HRESULT FindFilterClass(const std::wstring& extension, CLSID& clsid);

    CCritSec lock_;
    bool isOpen_ = false;
    std::map<std::wstring, std::optional<CLSID>> classByExtension_;
};

}  // namespace kvds::framework
