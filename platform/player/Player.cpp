#include "player/Player.h"

namespace kvds::player {

STDMETHODIMP CPlayer::get_versionInfo(BSTR* version) {
    return CopyToBstr(version, library_->version);
}

STDMETHODIMP CPlayer::get_mediaCollection(IWMPMediaCollection** collection) {
    return CreateMediaCollection(library_, collection);
}

STDMETHODIMP CPlayer::get_playlistCollection(IWMPPlaylistCollection** collection) {
    return CreatePlaylistCollection(library_, collection);
}

STDMETHODIMP CPlayer::newPlaylist(BSTR name, BSTR path, IWMPPlaylist** playlist) try {
    RETURN_IF_FAILED(ClearOut(playlist));
    Playlist content;
    content.attributes.Set(L"Title", NullToEmpty(name));
    if (!IsEmpty(path)) RETURN_IF_FAILED(LoadPlaylistFile(*library_, path, content.items));
    return CreatePlaylist(content, playlist);
}
CATCH_RETURN()

}  // namespace kvds::player
