#pragma once

#include "access/Accessors.h"

namespace kvds {

/// The base of a URI access provider. The factory shares one instance among all apartments, so it is free-threaded.
/// `More` continues the list.
template <class... More>
class UriProviderObject : public ComObject<IKVDSUriAccessProvider, IKVCFFreeThreaded, More...> {
public:
    STDMETHODIMP GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) override try {
        if (!accessor) return E_POINTER;
        ComPtr<IUnknown> object;
        RETURN_IF_FAILED(CreateAccessor(uri, accessorName, &object));
        return CopyToVariant(accessor, object.Get());
    }
    CATCH_RETURN()

protected:
    /// After any failure the factory asks the next provider. May throw.
    virtual HRESULT CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) = 0;
};

}  // namespace kvds
