#pragma once

#include "access/Accessors.h"

namespace kvds {

/// Ends a request with the accessor, which replaces what the result held.
inline HRESULT CompleteRequest(IKVDSDirectoryAccessorRequest* request, IUnknown* accessor, VARIANT* result) {
    const ComPtr<IUnknown> kept(accessor);  // The result may hold the only other reference.
    RETURN_IF_FAILED(request->SetStatus(RequestCompleted));
    VariantClear(result);
    return CopyToVariant(result, accessor);
}

/// The base of a handler that serves a request at once or passes it on, and never defers.
/// `List` is the class's whole list, IKVDSDirectoryAccessorRequestHandler included.
template <class... List>
class ImmediateHandler : public ComObject<List...> {
public:
    STDMETHODIMP HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                               BSTR accessorName, VARIANT* result) override try {
        if (result) VariantInit(result);
        if (!request || !directory || !result) return E_POINTER;
        ComPtr<IUnknown> accessor;
        RETURN_IF_FAILED(CreateAccessor(directory, childId, accessorName, &accessor));
        return accessor ? CompleteRequest(request, accessor.Get(), result) : S_OK;
    }
    CATCH_RETURN()

    STDMETHODIMP ContinueRequest(IKVDSDirectoryAccessorRequest*, long, VARIANT*) override { return E_NOTIMPL; }

protected:
    /// Success without an accessor passes the request on; a failure ends it. May throw.
    virtual HRESULT CreateAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName, IUnknown** accessor) = 0;
};

/// The base of a directory-accessor provider that needs no other accessor to make its own.
using ImmediateProvider = ImmediateHandler<IKVDSDirectoryAccessorRequestHandler, IKVCFFreeThreaded>;

}  // namespace kvds
