/*
 * Serves the requests a virtual directory gets for itself and passes those that carry a child id
 * on to the derived class. The basic info and metadata object made once during initialization are
 * shared by all later requests. Subscribing goes through the children's lock and then into the
 * subscription list.
 */
#include "indexstore/directories/VirtualDirectoryBase.h"

#include "access/accessors/TimelessBasicInfo.h"

namespace kvds {
namespace {

class CVirtualDirectoryBasicInfo final : public TimelessBasicInfo<IKVCFFreeThreaded> {
public:
    STDMETHODIMP GetSize(ULONGLONG* size) override { return SetOut(size, 0); }
    STDMETHODIMP GetAttributes(long* attributes) override { return SetOut(attributes, EntryContainer); }
};

HRESULT CreateVirtualDirectoryBasicInfo(IKVDSDirEntryBasicInfo** basicInfo) {
    return CreateObject<CVirtualDirectoryBasicInfo>(basicInfo);
}

}  // namespace

// Metadata comes last, so when no factory can be had the accessor factory and the basic info are
// already in place; CVirtualDirectory relies on this and ignores the result.
HRESULT CVirtualDirectoryBase::InitializeFrame(const CDirectoryServices& services) {
    RETURN_IF_FAILED(HoldAccessorFactory());
    RETURN_IF_FAILED(CreateVirtualDirectoryBasicInfo(&basicInfo_));
    ComPtr<IKVCFMetaDataFactory> factory;
    ComPtr<IKVCFMetaData> metaData;
    RETURN_IF_FAILED(services.metaDataFactories.CreateInstance(IID_PPV_ARGS(&factory)));
    RETURN_IF_FAILED(factory->CreateMetaData(&metaData));
    return metaData_.Attach(metaData.Get());
}

STDMETHODIMP CVirtualDirectoryBase::Subscribe(IKVCFEventQueue* queue, IKVCFEventContext* context, KVDSSubscribeFlags,
                                              IKVCFEventSubscription** subscription) {
    const CCritSecLock guard(&lock_);
    return CDirectorySubscriptionList::Subscribe(queue, context, subscription);
}

STDMETHODIMP CVirtualDirectoryBase::HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory*, BSTR childId,
                                                  BSTR accessorName, VARIANT* result) try {
    // An empty id means the directory itself, so this object is passed on in place of the
    // directory argument.
    if (IsEmpty(childId)) return DirectoryObject::HandleRequest(request, this, childId, accessorName, result);
    // Clearing before the request is checked leaves an empty result even when E_POINTER is
    // returned.
    RETURN_IF_FAILED(ClearOut(result));
    return request ? HandleChildRequest(request, childId, accessorName, result) : E_POINTER;
}
CATCH_RETURN()

HRESULT CVirtualDirectoryBase::CreateAccessor(IKVDSDirectory*, BSTR, BSTR accessorName, IUnknown** accessor) {
    const std::pair<std::wstring_view, IUnknown*> served[] = {
        {Accessor::BasicInfo.View(), GetBasicInfo()},
        {Accessor::Directory.View(), AsInterface<IKVDSDirectory>()},
        {Accessor::LowLevelGetMetaData.View(), AsInterface<IKVDSLowLevelGetMetaData>()},
        {Accessor::SubscribeEvents.View(), AsInterface<IKVDSSubscribeEvents>()},
    };
    for (const auto& [name, object] : served) {
        if (name == NullToEmpty(accessorName)) return SetOut(accessor, ComPtr<IUnknown>(object));
    }
    // An unknown name is not a failure: the accessor is left as it came in.
    return S_OK;
}

}  // namespace kvds
