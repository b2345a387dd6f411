#pragma once

#include "indexstore/directories/ChildTable.h"
#include "indexstore/directories/VirtualDirectoryBase.h"

namespace kvds {

/// A directory that a client fills with items. It is free-threaded, and calls its items and its less operator on
/// whichever thread calls it.
class CVirtualDirectory final : public CVirtualDirectoryBase {
public:
    /// Does without metadata of its own when there is none to be had.
    explicit CVirtualDirectory(const CDirectoryServices& services) { InitializeFrame(services); }

    /// With NULL, new children go to the end.
    HRESULT SetLessOperator(IKVDSVirtualDirectoryLessOperator* less);

    STDMETHODIMP GetChildEnumerator(long flags, IKVCFStringEnumerator** childIds) override;
    STDMETHODIMP GetChildDisplayName(BSTR childId, long flags, BSTR* displayName) override;

    STDMETHODIMP AddItem(IKVDSVirtualDirectoryItem* item, BSTR displayName) override;
    STDMETHODIMP AddItemWithId(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId) override;
    STDMETHODIMP AddDirectoryItems(IKVDSDirectory* directory) override;
    STDMETHODIMP RemoveAllItems() override;
    STDMETHODIMP SetItemDisplayName(IKVDSVirtualDirectoryItem* item, BSTR displayName) override;
    STDMETHODIMP RemoveItem(IKVDSVirtualDirectoryItem* item) override;

private:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;
    HRESULT HandleChildRequest(IKVDSDirectoryAccessorRequest* request, BSTR childId, BSTR accessorName,
                               VARIANT* result) override;

    Bstr MakeUniqueChildId(BSTR displayName) const;
    HRESULT AddSilently(const std::vector<ChildEntry>& entries);

    CChildTable children_;
    CChildTable::ItemOrder less_;
};

HRESULT CreateVirtualDirectory(const CDirectoryServices& services, CVirtualDirectory** directory);

}  // namespace kvds
