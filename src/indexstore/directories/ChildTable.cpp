#include "indexstore/directories/ChildTable.h"

#include <list>

#include "indexstore/SnapshotEnumerator.h"

namespace kvds {
namespace {

class CChildIdListEnumerator final : public CSnapshotEnumerator {
public:
    void AddId(const Bstr& id) { ids_.push_back(id); }

private:
    ULONG GetCount() const override { return static_cast<ULONG>(ids_.size()); }
    const wchar_t* GetAt(ULONG index) const override { return ids_[index].Get(); }

    std::vector<Bstr> ids_;
};

HRESULT CreateChildIdListEnumerator(CChildIdListEnumerator** enumerator) {
    return CreateObject<CChildIdListEnumerator>(enumerator);
}

}  // namespace

HRESULT CChildTable::Check(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId) {
    if (!item) return E_POINTER;
    return IsEmpty(displayName) || IsEmpty(childId) ? E_INVALIDARG : S_OK;
}

ComPtr<IKVDSVirtualDirectoryItem> CChildTable::FindItem(BSTR childId) const {
    const auto found = entries_.find(Bstr(childId));
    return found != entries_.end() ? found->second.item.Get() : nullptr;
}

HRESULT CChildTable::GetDisplayName(BSTR childId, BSTR* displayName) const {
    const auto found = entries_.find(Bstr(childId));
    return found != entries_.end() ? found->second.displayName.CopyTo(displayName) : ClearOut(displayName);
}

HRESULT CChildTable::GetEnumerator(IKVCFStringEnumerator** childIds) const {
    ComPtr<CChildIdListEnumerator> enumerator;
    RETURN_IF_FAILED(CreateChildIdListEnumerator(&enumerator));
    for (const auto& entry : order_) enumerator->AddId(entry->first);
    return SetOut(childIds, enumerator);
}

HRESULT CChildTable::Add(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId, const ItemOrder& less) {
    Bstr id(childId);
    if (less && Contains(id)) return E_FAIL;
    const std::size_t place = less ? FindPlaceFor(item, less) : order_.size();

    // With room made beforehand, nothing can fail between the two insertions.
    if (order_.size() == order_.capacity()) order_.reserve(2 * order_.size() + 1);
    const auto [entry, isNew] = entries_.try_emplace(std::move(id), ChildEntry{item, Bstr(displayName)});
    if (!isNew) return E_FAIL;
    order_.insert(order_.begin() + place, entry);
    return S_OK;
}

/// By index, since the order is the client's code and may come back to change the table.
std::size_t CChildTable::FindPlaceFor(IKVDSVirtualDirectoryItem* item, const ItemOrder& less) const {
    std::size_t place = 0;
    while (place < order_.size() && !less(item, order_[place]->second.item.Get())) ++place;
    return std::min(place, order_.size());
}

void CChildTable::Sort(const ItemOrder& less) {
    // Unlike stable_sort, a list's sort stays within bounds when the order contradicts itself.
    std::list sorted(order_.begin(), order_.end());
    sorted.sort([&](auto first, auto second) { return less(first->second.item.Get(), second->second.item.Get()); });
    order_.assign(sorted.begin(), sorted.end());
}

void CChildTable::Rename(IKVDSVirtualDirectoryItem* item, BSTR displayName) {
    if (const auto entry = FindEntryOf(item); entry != entries_.end()) entry->second.displayName = Bstr(displayName);
}

// An item is released only once the table is whole again, since its end may call the directory.

void CChildTable::Remove(IKVDSVirtualDirectoryItem* item) {
    const auto entry = FindEntryOf(item);
    if (entry == entries_.end()) return;
    std::erase(order_, entry);
    const auto leaving = entries_.extract(entry);
}

void CChildTable::Clear() {
    order_.clear();
    const Entries leaving = std::exchange(entries_, {});
}

CChildTable::Entries::iterator CChildTable::FindEntryOf(IKVDSVirtualDirectoryItem* item) {
    return std::ranges::find_if(entries_,
                                [&](const auto& entry) { return IsSameComObject(entry.second.item.Get(), item); });
}

}  // namespace kvds
