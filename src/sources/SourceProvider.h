#pragma once

#include "access/UriProviderObject.h"

namespace kvds {

/// The frame of a provider whose URIs are paths down a tree of directories, whose root it makes for each request.
class CSourceProvider : public UriProviderObject<> {
public:
    STDMETHODIMP GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) final;

protected:
    explicit CSourceProvider(const wchar_t* scheme) : scheme_(scheme) {}

    /// Called before the URI is looked at.
    virtual HRESULT Connect() { return S_OK; }
    virtual HRESULT CreateRoot(IKVDSDirectory** root) = 0;

private:
    HRESULT CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) final;

    const wchar_t* const scheme_;
};

}  // namespace kvds
