/*
 * Keeps a directory in memory whose children are put there by clients, one by one or copied from
 * another directory. The methods that change the children take the lock, alter children_ and
 * notify the subscribers before they let go of it. AddItem derives a free id from the display name
 * and hands over to AddItemWithId, which files the child where less_ places it. Requests for a
 * child are passed to its item after the lock is released.
 */
#include "indexstore/directories/VirtualDirectory.h"

#include <climits>
#include <cwchar>

#include "indexstore/directories/StringTokenizer.h"
#include "indexstore/directories/VirtualDirectoryItems.h"

namespace kvds {
namespace {

constexpr wchar_t NumberSeparator[] = L" ";

/// "Track" becomes "Track 2", and that "Track 3". A number that cannot be counted on is taken for part of the name.
Bstr CountOn(const Bstr& name) {
    CStringTokenizer tokenizer;
    tokenizer.Tokenize(name.Get(), NumberSeparator);
    // There is a last token as long as the name is not NULL, since even an empty text gives one.
    const std::wstring& last = tokenizer.GetTokens().back();
    wchar_t* end = nullptr;
    // For "Track" nothing is parsed and end stays on the "T". For "Track " the last token is
    // empty, so end is at the terminator, and the number 0 is what rules it out.
    const long number = std::wcstol(last.c_str(), &end, 10);

    const std::wstring text = name.ToString();
    // A lone number is a name, so "7" becomes "7 2". On overflow wcstol returns LONG_MAX, which is
    // excluded because adding 1 to it would overflow as well.
    const bool isNumbered = tokenizer.GetTokens().size() > 1 && !*end && number >= 1 && number < LONG_MAX;
    if (!isNumbered) return Bstr(text + NumberSeparator + L'2');
    // Cuts off just the last token: "Disc 1 Track 9" becomes "Disc 1 Track 10", and "Track 007"
    // becomes "Track 8".
    return Bstr(text.substr(0, text.size() - last.size()) + std::to_wstring(number + 1));
}

/// Appends an entry for each child of the directory, up to the first failure.
HRESULT CollectEntries(IKVDSDirectory* directory, std::vector<ChildEntry>& entries) {
    ComPtr<IKVCFStringEnumerator> childIds;
    RETURN_IF_FAILED(directory->GetChildEnumerator(0, &childIds));
    if (!childIds) return E_POINTER;
    for (;;) {
        VARIANT_BOOL hasChild = VARIANT_FALSE;
        RETURN_IF_FAILED(childIds->MoveNext(&hasChild));
        if (!hasChild) return S_OK;

        Bstr childId;
        ChildEntry entry;
        RETURN_IF_FAILED(childIds->GetCurrent(childId.Put()));
        RETURN_IF_FAILED(directory->GetChildDisplayName(childId.Get(), 0, entry.displayName.Put()));
        RETURN_IF_FAILED(CreateVirtualDirectoryEntryItem(directory, childId.Get(), &entry.item));
        entries.push_back(std::move(entry));
    }
}

}  // namespace

/// What listing IKVCFFreeThreaded does, for the only one of the base's directories that is.
HRESULT CVirtualDirectory::QueryOtherInterface(REFIID iid, void** object) {
    if (iid == IID_IMarshal) return QueryMarshaler(AsInterface(), object);
    return iid == __uuidof(IKVCFFreeThreaded) ? QueryInterface(IID_IUnknown, object) : E_NOINTERFACE;
}

HRESULT CVirtualDirectory::SetLessOperator(IKVDSVirtualDirectoryLessOperator* less) try {
    const CCritSecLock guard(&lock_);
    // With a NULL operator the children stay in their present order and later ones go to the end.
    less_ = nullptr;
    if (!less) return S_OK;
    // The function holds a reference, so the operator lives as long as less_ does. A comparison
    // that fails without setting its result counts as not less.
    less_ = [kept = ComPtr<IKVDSVirtualDirectoryLessOperator>(less)](auto* first, auto* second) {
        VARIANT_BOOL isLess = VARIANT_FALSE;
        kept->Less(first, second, &isLess);
        return isLess != VARIANT_FALSE;
    };
    // The present children are put in order at once, because Add looks for the first child that
    // the new one is less than, which makes sense only in a sorted list.
    children_.Sort(less_);
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CVirtualDirectory::GetChildEnumerator(long, IKVCFStringEnumerator** childIds) try {
    RETURN_IF_FAILED(ClearOut(childIds));
    const CCritSecLock guard(&lock_);
    return children_.GetEnumerator(childIds);
}
CATCH_RETURN()

STDMETHODIMP CVirtualDirectory::GetChildDisplayName(BSTR childId, long, BSTR* displayName) try {
    RETURN_IF_FAILED(ClearOut(displayName));
    const CCritSecLock guard(&lock_);
    return childId ? children_.GetDisplayName(childId, displayName) : E_POINTER;
}
CATCH_RETURN()

HRESULT CVirtualDirectory::HandleChildRequest(IKVDSDirectoryAccessorRequest* request, BSTR childId, BSTR accessorName,
                                              VARIANT* result) {
    ComPtr<IKVDSVirtualDirectoryItem> item;
    {
        const CCritSecLock guard(&lock_);
        item = children_.FindItem(childId);
    }
    // Outside the lock, so that the item may call back or take its time; the reference keeps it
    // alive.
    return item ? item->GetAccessor(request, accessorName, result) : E_FAIL;
}

STDMETHODIMP CVirtualDirectory::AddItem(IKVDSVirtualDirectoryItem* item, BSTR displayName) try {
    // The display name is checked as the id too, since the id is made from it, and before
    // MakeUniqueChildId works on it.
    RETURN_IF_FAILED(CChildTable::Check(item, displayName, displayName));
    // Spans both steps, so that the id found free is still free when the child is filed.
    const CCritSecLock guard(&lock_);
    return AddItemWithId(item, displayName, MakeUniqueChildId(displayName).Get());
}
CATCH_RETURN()

Bstr CVirtualDirectory::MakeUniqueChildId(BSTR displayName) const {
    Bstr candidate(displayName);
    while (children_.Contains(candidate)) candidate = CountOn(candidate);
    // With "Track" and "Track 2" taken, the result is "Track 3".
    return candidate;
}

STDMETHODIMP CVirtualDirectory::AddItemWithId(IKVDSVirtualDirectoryItem* item, BSTR displayName, BSTR childId) try {
    RETURN_IF_FAILED(CChildTable::Check(item, displayName, childId));
    const CCritSecLock guard(&lock_);
    const HRESULT result = children_.Add(item, displayName, childId, less_);
    NotifyAll();
    return result;
}
CATCH_RETURN()

STDMETHODIMP CVirtualDirectory::AddDirectoryItems(IKVDSDirectory* directory) try {
    if (!directory) return E_POINTER;
    // Read before locking: the other directory may be taking in this one's children at the same time.
    std::vector<ChildEntry> entries;
    // A failure is held back, so that the entries read before it are still added; it is returned
    // afterwards.
    const HRESULT collected = CollectEntries(directory, entries);

    const CCritSecLock guard(&lock_);
    RETURN_IF_FAILED(AddSilently(entries));
    RETURN_IF_FAILED(collected);
    return NotifyAll();
}
CATCH_RETURN()

HRESULT CVirtualDirectory::AddSilently(const std::vector<ChildEntry>& entries) {
    // Ends with this method, so the caller's own NotifyAll gets through: fifty new children cause
    // one notice instead of fifty.
    const Silence silence(*this);
    // The ids are made anew from the display names, and those of the source directory are not
    // kept. The first failure ends the loop, with the earlier children left in place.
    for (const auto& [item, displayName] : entries) RETURN_IF_FAILED(AddItem(item.Get(), displayName.Get()));
    return S_OK;
}

STDMETHODIMP CVirtualDirectory::RemoveAllItems() {
    const CCritSecLock guard(&lock_);
    // The less operator stays in force for children added later.
    children_.Clear();
    return NotifyAll();
}

STDMETHODIMP CVirtualDirectory::SetItemDisplayName(IKVDSVirtualDirectoryItem* item, BSTR displayName) try {
    const CCritSecLock guard(&lock_);
    // Rename reports nothing back, so the notice goes out whether or not the item was found. The
    // same holds for RemoveItem.
    children_.Rename(item, displayName);
    return NotifyAll();
}
CATCH_RETURN()

STDMETHODIMP CVirtualDirectory::RemoveItem(IKVDSVirtualDirectoryItem* item) {
    const CCritSecLock guard(&lock_);
    children_.Remove(item);
    return NotifyAll();
}

HRESULT CreateVirtualDirectory(const CDirectoryServices& services, CVirtualDirectory** directory) {
    return CreateObject<CVirtualDirectory>(directory, services);
}

}  // namespace kvds
