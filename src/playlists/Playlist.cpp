#include "playlists/Playlist.h"

namespace kvds {

STDMETHODIMP CPlaylist::GetItemCount(long* count) {
    const CCritSecLock guard(&lock_);
    return SetOut(count, static_cast<long>(items_.size()));
}

STDMETHODIMP CPlaylist::GetItem(long index, IKVDSPlaylistItem** item) {
    RETURN_IF_FAILED(ClearOut(item));
    const CCritSecLock guard(&lock_);
    return HasItemAt(index) ? items_[index]->CopyTo(item) : E_INVALIDARG;
}

STDMETHODIMP CPlaylist::InsertItem(long index, IKVDSPlaylistItem* item) try {
    const CCritSecLock guard(&lock_);
    if (index != End && !HasItemAt(index)) return E_INVALIDARG;
    if (!item) return E_POINTER;

    auto holder = std::make_unique<ItemHolder>();
    RETURN_IF_FAILED(holder->Attach(item));
    items_.insert(HasItemAt(index) ? items_.begin() + index : items_.end(), std::move(holder));
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CPlaylist::RemoveItem(long index) {
    // Releasing a client's item runs the client's code, which must find the list in order.
    std::unique_ptr<ItemHolder> removed;
    const CCritSecLock guard(&lock_);
    if (!HasItemAt(index)) return E_INVALIDARG;
    removed = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    return S_OK;
}

}  // namespace kvds
