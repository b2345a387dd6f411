#include "access/accessors/MediaTypeProvider.h"

#include "access/accessors/AccessorBase.h"
#include "access/accessors/MediaTypeDescriptor.h"
#include "foundation/properties/KeyLists.h"
#include "foundation/properties/Keys.h"

namespace kvds {
namespace {

using SharedKeys = std::shared_ptr<const CAgileGITPtr<IKVCFStringList>>;

class CMediaTypeFromLowLevel final : public ComObject<IKVDSGetObjectMediaType, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(IKVDSLowLevelGetMediaType* source) { return source ? source_.Attach(source) : E_POINTER; }

    STDMETHODIMP GetObjectMediaType(long flags, BSTR* mediaType) override {
        ClearOut(mediaType);
        ComPtr<IKVDSLowLevelGetMediaType> source;
        RETURN_IF_FAILED(source_.CopyTo(&source));
        return source->GetMediaType(flags, mediaType);
    }

private:
    CAgileGITPtr<IKVDSLowLevelGetMediaType> source_;
};

class CMediaTypeFromMetaData final : public ComObject<IKVDSGetObjectMediaType, IKVCFFreeThreaded>,
                                     private CAccessorBase {
public:
    HRESULT Initialize(const ObjectAddress& address, SharedKeys keys) {
        keys_ = std::move(keys);
        return Bind(address);
    }

    STDMETHODIMP GetObjectMediaType(long /*flags*/, BSTR* mediaType) override try {
        RETURN_IF_FAILED(ClearOut(mediaType));
        const CCritSecLock guard(&lock_);
        ComPtr<IKVDSGetObjectMetaData2> accessor;
        ComPtr<IKVCFStringList> keys;
        ComPtr<IKVCFMetaData> metaData;
        RETURN_IF_FAILED(GetAccessorAs(Accessor::GetObjectMetaData, IID_PPV_ARGS(&accessor)));
        RETURN_IF_FAILED(keys_->CopyTo(&keys));
        RETURN_IF_FAILED(accessor->GetObjectMetaData2(ExtractIfStale, keys.Get(), &metaData));
        return CopyToBstr(mediaType, CMediaTypeDescriptor(metaData.Get()).ToString());
    }
    CATCH_RETURN()

private:
    CCritSec lock_;
    SharedKeys keys_;
};

HRESULT CreateMediaTypeFromLowLevel(IKVDSLowLevelGetMediaType* source, IUnknown** accessor) {
    return CreateObject<CMediaTypeFromLowLevel>(accessor, source);
}

HRESULT CreateMediaTypeFromMetaDataForUri(BSTR uri, SharedKeys keys, IUnknown** accessor) {
    return CreateObject<CMediaTypeFromMetaData>(accessor, uri, std::move(keys));
}

HRESULT CreateMediaTypeFromMetaDataForEntry(IKVDSDirectory* directory, BSTR childId, SharedKeys keys,
                                            IUnknown** accessor) {
    return CreateObject<CMediaTypeFromMetaData>(accessor, DirectoryEntry{directory, childId}, std::move(keys));
}

}  // namespace

HRESULT KVDSUriAccessProviderGetObjectMediaType::Initialize() {
    const std::wstring names[] = {std::wstring(Key::ContainerFormat.View()), std::wstring(Key::StreamFormat.View()),
                                  std::wstring(Key::StreamType.View())};
    ComPtr<IKVCFStringList> keys;
    RETURN_IF_FAILED(CreateStringList(names, &keys));
    return keys_->Attach(keys.Get());
}

HRESULT KVDSUriAccessProviderGetObjectMediaType::CreateOverSource(IKVDSLowLevelGetMediaType* source,
                                                                  IUnknown** accessor) {
    return CreateMediaTypeFromLowLevel(source, accessor);
}

HRESULT KVDSUriAccessProviderGetObjectMediaType::CreateForUri(BSTR uri, IUnknown** accessor) {
    return CreateMediaTypeFromMetaDataForUri(uri, keys_, accessor);
}

HRESULT KVDSUriAccessProviderGetObjectMediaType::ServeEntry(IKVDSDirectoryAccessorRequest* request,
                                                            IKVDSDirectory* directory, BSTR childId, VARIANT* result) {
    ComPtr<IUnknown> accessor;
    RETURN_IF_FAILED(CreateMediaTypeFromMetaDataForEntry(directory, childId, keys_, &accessor));
    return CompleteRequest(request, accessor.Get(), result);
}

}  // namespace kvds
