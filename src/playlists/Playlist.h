#pragma once

#include <memory>
#include <vector>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

namespace kvds {

/// What a playlist and an item have alike: one property container, for life.
template <class Interface>
class CPlaylistObject : public ComObject<Interface, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(IKVCFPropertyContainer* properties) { return properties_.Attach(properties); }

    STDMETHODIMP GetProperties(IKVCFPropertyContainer** container) final { return properties_.CopyTo(container); }

private:
    CAgileGITPtr<IKVCFPropertyContainer> properties_;
};

/// One entry of a playlist, which is nothing but its properties.
class CPlaylistItem final : public CPlaylistObject<IKVDSPlaylistItem> {
public:
    STDMETHODIMP GetAccessor(BSTR, VARIANT*) override { return E_NOTIMPL; }
};

/// An ordered list of items, which may be anyone's and may stand in it more than once. Any thread may call.
class CPlaylist final : public CPlaylistObject<IKVDSPlaylist> {
public:
    /// The index with which InsertItem appends.
    static constexpr long End = -1;

    STDMETHODIMP GetItemCount(long* count) override;
    STDMETHODIMP GetItem(long index, IKVDSPlaylistItem** item) override;
    STDMETHODIMP InsertItem(long index, IKVDSPlaylistItem* item) override;
    STDMETHODIMP RemoveItem(long index) override;

private:
    using ItemHolder = CAgileGITPtr<IKVDSPlaylistItem>;

    bool HasItemAt(long index) const { return index >= 0 && index < std::ssize(items_); }

    CCritSec lock_;
    std::vector<std::unique_ptr<ItemHolder>> items_;
};

}  // namespace kvds
