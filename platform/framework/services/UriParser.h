#pragma once

#include <string>

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Tells the scheme of a URI. A path that starts with a drive or a backslash has the scheme "file".
class CUriParser final : public ComObject<IKVCFUri, IKVCFFreeThreaded> {
public:
    STDMETHODIMP SetText(BSTR uri) override;
    STDMETHODIMP GetScheme(BSTR* scheme) override;

private:
    CCritSec lock_;
    std::wstring scheme_;
};

}  // namespace kvds::framework
