/*
 * Turns a directory into the accessor that `create_` makes of it. Without a child id the directory
 * that was asked is used at once; otherwise Resume asks for the child's Directory accessor, and
 * Finish wraps that answer.
 */
#include "access/accessors/EnumeratorProviders.h"

namespace kvds {

HRESULT CEnumeratorProvider::Resume(IKVDSDirectoryAccessorRequest* request, KVDSRequestStatus status,
                                    IKVDSDirectory* directory, BSTR childId, VARIANT* result) {
    if (status == RequestCompleted) return S_OK;
    if (IsEmpty(childId)) return CompleteOver(directory, request, result);
    return AskFurther(request, directory, childId, Accessor::Directory);
}

HRESULT CEnumeratorProvider::Finish(IKVDSDirectoryAccessorRequest* request, VARIANT* result) {
    ComPtr<IKVDSDirectory> child;
    // On entry `result` holds the child's directory. `child` takes its own reference before
    // CompleteRequest gets `result` for the final accessor.
    RETURN_IF_FAILED(QueryInterfaceFromVariant(*result, IID_PPV_ARGS(&child)));
    return CompleteOver(child.Get(), request, result);
}

HRESULT CEnumeratorProvider::CompleteOver(IKVDSDirectory* directory, IKVDSDirectoryAccessorRequest* request,
                                          VARIANT* result) const {
    ComPtr<IUnknown> accessor;
    RETURN_IF_FAILED(create_(directory, &accessor));
    return CompleteRequest(request, accessor.Get(), result);
}

}  // namespace kvds
