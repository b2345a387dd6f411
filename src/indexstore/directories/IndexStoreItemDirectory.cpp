/*
 * Lists the objects that a store query returns, together with items that clients add. Added items
 * are kept apart in clientItems_, from which each build files them again, while children_ is
 * emptied and refilled. Build files the client items first and the query's records after them, so
 * a client item keeps its id and a record with the same id gets a suffix. Requests find their
 * child under the lock, after EnsureList, and are passed to the item once the lock is released.
 */
#include "indexstore/directories/IndexStoreItemDirectory.h"

#include <span>

#include "indexstore/directories/ChildTable.h"
#include "indexstore/directories/VirtualDirectoryItems.h"

namespace kvds {
namespace {

/// Owns the result of a query.
class CQueryRecords {
public:
    CQueryRecords() = default;
    // A copy would free the same strings and array a second time.
    CQueryRecords(const CQueryRecords&) = delete;
    CQueryRecords& operator=(const CQueryRecords&) = delete;

    ~CQueryRecords() {
        // The strings belong to the records, so they go before the array that holds them.
        for (const KVCFQueryRecord& record : Get()) {
            SysFreeString(record.uri);
            SysFreeString(record.displayName);
        }
        CoTaskMemFree(records_);
    }

    // Meant for one call per object: a second result would overwrite the pointer to the first,
    // which would then never be freed.
    HRESULT Fetch(const ItemQuery& wanted) {
        ComPtr<IKVCFQuery> query;
        RETURN_IF_FAILED(wanted.condition.As(&query));
        if (!query) return E_POINTER;
        if (!wanted.sortKeys) return query->GetIds(wanted.maximum, &count_, &records_);
        return query->GetSortedIds(wanted.sortKeys.Get(), ToVariantBool(wanted.ascending), wanted.maximum, &count_,
                                   &records_);
    }

    std::span<const KVCFQueryRecord> Get() const {
        // A count that is negative or comes without an array gives an empty span. Cast as it is,
        // -1 would become a huge size. The destructor relies on this too when Fetch has failed.
        return {records_, records_ && count_ > 0 ? static_cast<std::size_t>(count_) : 0};
    }

private:
    KVCFQueryRecord* records_ = nullptr;
    long count_ = 0;
};

class CIndexStoreItemDirectory final : public CQueriedDirectory {
public:
    HRESULT Initialize(DirectoryServicesPtr services, const ItemQuery& query) {
        // The copy is kept because every build runs the query again.
        query_ = query;
        return query_.condition ? Connect(std::move(services)) : E_POINTER;
    }

    STDMETHODIMP GetChildEnumerator(long flags, IKVCFStringEnumerator** childIds) override;
    STDMETHODIMP GetChildDisplayName(BSTR childId, long flags, BSTR* displayName) override;

    STDMETHODIMP AddItem(IKVDSVirtualDirectoryItem* item, BSTR displayName) override;
    STDMETHODIMP AddItemWithId(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId) override;
    STDMETHODIMP RemoveAllItems() override;

private:
    HRESULT HandleChildRequest(IKVDSDirectoryAccessorRequest* request, BSTR childId, BSTR accessorName,
                               VARIANT* result) override;
    HRESULT Build() noexcept override;

    HRESULT AddRecord(const KVCFQueryRecord& record);
    HRESULT AddEntry(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId);
    Bstr MakeUniqueChildId(const std::wstring& text) const;

    ItemQuery query_;
    CChildTable children_;
    /// Children too, which outlast every build.
    CChildTable::Entries clientItems_;
};

STDMETHODIMP CIndexStoreItemDirectory::GetChildEnumerator(long, IKVCFStringEnumerator** childIds) try {
    RETURN_IF_FAILED(ClearOut(childIds));
    const CCritSecLock guard(&lock_);
    RETURN_IF_FAILED(EnsureList());
    return children_.GetEnumerator(childIds);
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreItemDirectory::GetChildDisplayName(BSTR childId, long, BSTR* displayName) try {
    RETURN_IF_FAILED(ClearOut(displayName));
    if (!childId) return E_POINTER;
    const CCritSecLock guard(&lock_);
    RETURN_IF_FAILED(EnsureList());
    return children_.GetDisplayName(childId, displayName);
}
CATCH_RETURN()

HRESULT CIndexStoreItemDirectory::HandleChildRequest(IKVDSDirectoryAccessorRequest* request, BSTR childId,
                                                     BSTR accessorName, VARIANT* result) {
    ComPtr<IKVDSVirtualDirectoryItem> item;
    {
        const CCritSecLock guard(&lock_);
        // Looked at after the search: an unknown id gives E_FAIL in any case, a known one gives
        // the error of a failed build.
        const HRESULT built = EnsureList();
        item = children_.FindItem(childId);
        if (!item) return E_FAIL;
        RETURN_IF_FAILED(built);
    }
    // Called without the lock, so that an item that takes long or calls back does not block the
    // directory. The reference taken above keeps it alive even if the child is removed meanwhile.
    return item->GetAccessor(request, accessorName, result);
}

STDMETHODIMP CIndexStoreItemDirectory::AddItem(IKVDSVirtualDirectoryItem* item, BSTR displayName) try {
    // Covers the choice of the id and its use, or another thread could take the id in between.
    const CCritSecLock guard(&lock_);
    return AddItemWithId(item, displayName, MakeUniqueChildId(NullToEmpty(displayName)).Get());
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreItemDirectory::AddItemWithId(IKVDSVirtualDirectoryItem* item, BSTR displayName,
                                                     BSTR childId) try {
    const CCritSecLock guard(&lock_);
    if (clientItems_.contains(Bstr(childId))) return E_FAIL;
    // The item is remembered for later builds only once it is filed, so a refused one does not
    // make each of them fail.
    RETURN_IF_FAILED(AddEntry(item, displayName, childId));
    clientItems_.emplace(Bstr(childId), ChildEntry{item, Bstr(displayName)});
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreItemDirectory::RemoveAllItems() {
    const CCritSecLock guard(&lock_);
    clientItems_.clear();
    // The children now listed stay until the next EnsureList, which rebuilds the list from the
    // query alone.
    MarkStale();
    return S_OK;
}

HRESULT CIndexStoreItemDirectory::Build() noexcept try {
    // AddEntry notifies for each child; a build should not tell the subscribers of every step.
    const Silence silence(*this);
    children_.Clear();
    // These come in the order of their ids, not of their adding, as the map is sorted.
    for (const auto& [childId, entry] : clientItems_) {
        RETURN_IF_FAILED(AddEntry(entry.item.Get(), entry.displayName.Get(), childId.Get()));
    }

    RETURN_IF_FAILED(ListenToStore());
    CQueryRecords records;
    RETURN_IF_FAILED(records.Fetch(query_));
    for (const KVCFQueryRecord& record : records.Get()) RETURN_IF_FAILED(AddRecord(record));
    return S_OK;
}
CATCH_RETURN()

HRESULT CIndexStoreItemDirectory::AddRecord(const KVCFQueryRecord& record) {
    ComPtr<IKVDSVirtualDirectoryItem> item;
    RETURN_IF_FAILED(
        CreateIndexStoreItem(services_->uriFactory.Get(), record.uri, record.id, services_->store.Get(), &item));
    // Object 42 gets the id "42", or "42_0" when a client item already has "42".
    return AddEntry(item.Get(), record.displayName, MakeUniqueChildId(std::to_wstring(record.id)).Get());
}

HRESULT CIndexStoreItemDirectory::AddEntry(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId) {
    RETURN_IF_FAILED(CChildTable::Check(item, displayName, childId));
    // No comparison is passed, so the child goes to the end and the order in which the store
    // sorted the records survives.
    const HRESULT result = children_.Add(item, displayName, childId);
    NotifyAll();
    return result;
}

/// The first of "text", "text_0", "text_1" and so on that is free.
Bstr CIndexStoreItemDirectory::MakeUniqueChildId(const std::wstring& text) const {
    Bstr candidate(text);
    // The number is put behind the original text and not the last candidate: after "42" and "42_0"
    // comes "42_1", not "42_0_1".
    for (std::int64_t i = 0; children_.Contains(candidate); ++i) candidate = Bstr(text + L'_' + std::to_wstring(i));
    return candidate;
}

}  // namespace

HRESULT CreateIndexStoreItemDirectory(DirectoryServicesPtr services, const ItemQuery& query,
                                      CQueriedDirectory** directory) {
    return CreateObject<CIndexStoreItemDirectory>(directory, std::move(services), query);
}

}  // namespace kvds
