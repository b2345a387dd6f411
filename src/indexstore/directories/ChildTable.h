#pragma once

#include <functional>
#include <map>
#include <vector>

#include "foundation/com/Com.h"
#include "indexstore/directories/LocaleLess.h"

namespace kvds {

struct ChildEntry {
    ComPtr<IKVDSVirtualDirectoryItem> item;
    Bstr displayName;
};

/// The children of a directory, by id and in the order in which they are shown. The directory's lock guards it.
class CChildTable {
public:
    using Entries = std::map<Bstr, ChildEntry, LocaleLess>;
    using ItemOrder = std::function<bool(IKVDSVirtualDirectoryItem*, IKVDSVirtualDirectoryItem*)>;

    /// Whether the arguments are fit for Add.
    static HRESULT Check(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId);

    bool Contains(const Bstr& childId) const { return entries_.contains(childId); }
    /// NULL when there is no such child.
    ComPtr<IKVDSVirtualDirectoryItem> FindItem(BSTR childId) const;
    /// S_OK and NULL when there is no such child.
    HRESULT GetDisplayName(BSTR childId, BSTR* displayName) const;
    /// A snapshot of the ids.
    HRESULT GetEnumerator(IKVCFStringEnumerator** childIds) const;

    /// Files the child before the first one that it is less than, else at the end. E_FAIL when the id is taken.
    HRESULT Add(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId, const ItemOrder& less = {});
    /// Children that are not less than each other keep their order.
    void Sort(const ItemOrder& less);

    // Of several children with that item, these two take the one with the lowest id.
    void Rename(IKVDSVirtualDirectoryItem* item, BSTR displayName);
    void Remove(IKVDSVirtualDirectoryItem* item);
    void Clear();

private:
    Entries::iterator FindEntryOf(IKVDSVirtualDirectoryItem* item);
    std::size_t FindPlaceFor(IKVDSVirtualDirectoryItem* item, const ItemOrder& less) const;

    Entries entries_;
    std::vector<Entries::iterator> order_;
};

}  // namespace kvds
