#pragma once

#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "playlists/EntryResolver.h"
#include "playlists/Playlist.h"

namespace kvds {

/// What one load reads from.
struct PlaylistSource {
    /// Makes the items.
    IKVDSPlaylistManager* manager;
    /// Empty when the playlist has none.
    const wchar_t* uri;
    /// Read from where it stands.
    IStream* stream;
};

/// The base of the format readers. A reader lives for one call of `HRESULT Read(IKVDSPlaylist*)`, and none of the
/// pointers that it is given is NULL.
class CPlaylistReader {
public:
    explicit CPlaylistReader(const PlaylistSource& source)
        : stream_(source.stream), resolver_(source.uri), manager_(source.manager) {}

protected:
    ~CPlaylistReader() = default;

    /// Appends a new item, once `HRESULT describe(const CPropertyHelper&)` has filled it.
    HRESULT AppendItem(IKVDSPlaylist* playlist, auto describe) const {
        ComPtr<IKVDSPlaylistItem> item;
        CPropertyHelper properties;
        RETURN_IF_FAILED(manager_->CreatePlaylistItem(&item));
        RETURN_IF_FAILED(properties.AttachToProperties(item.Get()));
        RETURN_IF_FAILED(describe(properties));
        return playlist->InsertItem(CPlaylist::End, item.Get());
    }

    /// Points the item at what the entry names.
    HRESULT SetUris(const CPropertyHelper& item, const std::wstring& entry) {
        const auto [absolute, relative] = resolver_.ResolvePlaylistEntryUri(entry);
        RETURN_IF_FAILED(SetText(item, Key::OriginalURI, absolute));
        return SetText(item, Key::SourceURIRelative, relative);
    }

    static HRESULT SetContainerFormat(IKVDSPlaylist* playlist, const wchar_t* format) {
        CPropertyHelper properties;
        RETURN_IF_FAILED(properties.AttachToProperties(playlist));
        return SetText(properties, Key::ContainerFormat, format);
    }

    static HRESULT SetText(const CPropertyHelper& target, const wchar_t* key, const std::wstring& text) {
        return target.SetString(key, text) ? S_OK : E_FAIL;
    }

    const ComPtr<IStream> stream_;
    CEntryResolver resolver_;

private:
    const ComPtr<IKVDSPlaylistManager> manager_;
};

}  // namespace kvds
