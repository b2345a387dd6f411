#pragma once

#include "access/UriProviderObject.h"

namespace kvds {

/// Serves file URLs and plain paths.
class KVDSUriAccessProviderLocalFS final : public UriProviderObject<Aggregatable> {
public:
    STDMETHODIMP GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) override;

private:
    HRESULT CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) override;
};

}  // namespace kvds
