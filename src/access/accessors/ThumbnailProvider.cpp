#include "access/accessors/ThumbnailProvider.h"

#include "access/accessors/Thumbnails.h"

namespace kvds {

KVDSUriAccessProviderGetObjectThumbnail::KVDSUriAccessProviderGetObjectThumbnail()
    : LowLevelFirstProvider(Accessor::GetObjectThumbnail, Accessor::LowLevelGetThumbnail) {
    ComPtr<IKVCFThumbnailService> service;
    if (SUCCEEDED(CreateInstance(CLSID_KVCFThumbnailService, IID_PPV_ARGS(&service)))) service_->Attach(service.Get());
}

STDMETHODIMP KVDSUriAccessProviderGetObjectThumbnail::GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) {
    if (!accessor) return E_POINTER;
    return service_->IsEmpty() ? E_NOTIMPL : LowLevelFirstProvider::GetAccessor(uri, accessorName, accessor);
}

HRESULT KVDSUriAccessProviderGetObjectThumbnail::CreateOverSource(IKVDSLowLevelGetThumbnail* source,
                                                                  IUnknown** accessor) {
    return CreateThumbnailFromLowLevel(source, accessor);
}

HRESULT KVDSUriAccessProviderGetObjectThumbnail::CreateForUri(BSTR uri, IUnknown** accessor) {
    return CreateThumbnailFromExtractor(service_, uri, accessor);
}

HRESULT KVDSUriAccessProviderGetObjectThumbnail::ServeEntry(IKVDSDirectoryAccessorRequest* request,
                                                            IKVDSDirectory* directory, BSTR childId, VARIANT*) {
    return AskFurther(request, directory, childId, Accessor::SourceInfo);
}

HRESULT KVDSUriAccessProviderGetObjectThumbnail::Finish(IKVDSDirectoryAccessorRequest* request, VARIANT* result) {
    ComPtr<IKVDSDirEntrySourceInfo> sourceInfo;
    Bstr uri;
    ComPtr<IUnknown> accessor;
    RETURN_IF_FAILED(QueryInterfaceFromVariant(*result, IID_PPV_ARGS(&sourceInfo)));
    RETURN_IF_FAILED(sourceInfo->GetSourceUri(uri.Put()));
    RETURN_IF_FAILED(CreateForUri(uri.Get(), &accessor));
    return CompleteRequest(request, accessor.Get(), result);
}

}  // namespace kvds
