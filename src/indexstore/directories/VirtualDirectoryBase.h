#pragma once

#include "access/DirectoryObject.h"
#include "foundation/com/AgileGITPtr.h"
#include "indexstore/directories/DirectoryServices.h"
#include "indexstore/events/DirectorySubscriptionList.h"

namespace kvds {

/// What the directories that lie on no medium do alike: they have metadata and subscribers, and serve the requests for
/// themselves. A derived class adds the children, and those ways of filling it that it allows.
///
/// No lock is held across a request as a whole, which may wait for a network or lead through other directories.
class CVirtualDirectoryBase
    : public DirectoryObject<IKVDSVirtualDirectory, IKVDSLowLevelGetMetaData, IKVDSSubscribeEvents>,
      protected CDirectorySubscriptionList {
public:
    STDMETHODIMP AddItem(IKVDSVirtualDirectoryItem*, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP AddItemWithId(IKVDSVirtualDirectoryItem*, BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP AddDirectoryItems(IKVDSDirectory*) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveAllItems() override { return E_NOTIMPL; }
    STDMETHODIMP SetItemDisplayName(IKVDSVirtualDirectoryItem*, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveItem(IKVDSVirtualDirectoryItem*) override { return E_NOTIMPL; }

    /// The same object every time; empty until somebody writes into it.
    STDMETHODIMP GetMetaData(long, IKVCFMetaData** metaData) final { return metaData_.CopyTo(metaData); }

    STDMETHODIMP Subscribe(IKVCFEventQueue* queue, IKVCFEventContext* context, KVDSSubscribeFlags flags,
                           IKVCFEventSubscription** subscription) final;

    STDMETHODIMP HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                               BSTR accessorName, VARIANT* result) final;

protected:
    HRESULT InitializeFrame(const CDirectoryServices& services);

    /// Gets a request, an id and an empty result, none of them missing. May throw.
    virtual HRESULT HandleChildRequest(IKVDSDirectoryAccessorRequest* request, BSTR childId, BSTR accessorName,
                                       VARIANT* result) = 0;

    IKVDSDirEntryBasicInfo* GetBasicInfo() const { return basicInfo_.Get(); }

    /// Guards the children. Notifying under it keeps the events in the order of the changes.
    CCritSec lock_;

private:
    HRESULT CreateAccessor(IKVDSDirectory*, BSTR, BSTR accessorName, IUnknown** accessor) final;

    CAgileGITPtr<IKVCFMetaData> metaData_;
    ComPtr<IKVDSDirEntryBasicInfo> basicInfo_;
};

}  // namespace kvds
