#pragma once

#include "access/DeferringProvider.h"

namespace kvds {

/// The base of a provider that serves one accessor both by URI and for the children of directories: over what the
/// object's source offers as `LowLevel` where it does, and otherwise by its own means.
template <class LowLevel>
class LowLevelFirstProvider : public DeferringProvider<IKVDSUriAccessProvider> {
public:
    STDMETHODIMP GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) override try {
        if (!accessor) return E_POINTER;
        if (!Serves(accessorName)) return E_NOTIMPL;

        ComPtr<LowLevel> source;
        ComPtr<IUnknown> object;
        const bool isOffered = SUCCEEDED(GetAccessorByUri(uri, GetFirstChoice(), IID_PPV_ARGS(&source)));
        RETURN_IF_FAILED(isOffered ? CreateOverSource(source.Get(), &object) : CreateForUri(uri, &object));
        RETURN_IF_FAILED(VariantClear(accessor));
        return CopyToVariant(accessor, object.Get());
    }
    CATCH_RETURN()

protected:
    using DeferringProvider::DeferringProvider;

    virtual HRESULT CreateOverSource(LowLevel* source, IUnknown** accessor) = 0;
    virtual HRESULT CreateForUri(BSTR uri, IUnknown** accessor) = 0;
    /// Completes the request for a child whose source offers nothing, or asks further.
    virtual HRESULT ServeEntry(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                               VARIANT* result) = 0;

private:
    HRESULT Resume(IKVDSDirectoryAccessorRequest* request, KVDSRequestStatus status, IKVDSDirectory* directory,
                   BSTR childId, VARIANT* result) final {
        if (status == RequestNotHandled) return ServeEntry(request, directory, childId, result);
        if (status != RequestCompleted) return S_OK;

        ComPtr<LowLevel> source;
        ComPtr<IUnknown> accessor;
        RETURN_IF_FAILED(QueryInterfaceFromVariant(*result, IID_PPV_ARGS(&source)));
        RETURN_IF_FAILED(CreateOverSource(source.Get(), &accessor));
        return CompleteRequest(request, accessor.Get(), result);
    }
};

}  // namespace kvds
