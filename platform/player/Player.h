#pragma once

#include "common/Unimplemented.h"
#include "player/Collections.h"

namespace kvds::player {

/// A media player that has a library, as it was when the player was made, and plays nothing.
class CPlayer final : public DualObject<IWMPCore3, IWMPCore2, IWMPCore> {
public:
    HRESULT Initialize() { return LoadLibraryFile(*library_); }

    STDMETHODIMP get_versionInfo(BSTR* version) override;
    STDMETHODIMP get_mediaCollection(IWMPMediaCollection** collection) override;
    STDMETHODIMP get_playlistCollection(IWMPPlaylistCollection** collection) override;
    /// Empty without a path, else with the items of that WPL file.
    STDMETHODIMP newPlaylist(BSTR name, BSTR path, IWMPPlaylist** playlist) override;

    UNIMPLEMENTED(close)
    UNIMPLEMENTED(get_URL, BSTR*)
    UNIMPLEMENTED(put_URL, BSTR)
    UNIMPLEMENTED(get_openState, WMPOpenState*)
    UNIMPLEMENTED(get_playState, WMPPlayState*)
    UNIMPLEMENTED(get_controls, IWMPControls**)
    UNIMPLEMENTED(get_settings, IWMPSettings**)
    UNIMPLEMENTED(get_currentMedia, IWMPMedia**)
    UNIMPLEMENTED(put_currentMedia, IWMPMedia*)
    UNIMPLEMENTED(launchURL, BSTR)
    UNIMPLEMENTED(get_network, IWMPNetwork**)
    UNIMPLEMENTED(get_currentPlaylist, IWMPPlaylist**)
    UNIMPLEMENTED(put_currentPlaylist, IWMPPlaylist*)
    UNIMPLEMENTED(get_cdromCollection, IWMPCdromCollection**)
    UNIMPLEMENTED(get_closedCaption, IWMPClosedCaption**)
    UNIMPLEMENTED(get_isOnline, VARIANT_BOOL*)
    UNIMPLEMENTED(get_Error, IWMPError**)
    UNIMPLEMENTED(get_status, BSTR*)
    UNIMPLEMENTED(get_dvd, IWMPDVD**)
    UNIMPLEMENTED(newMedia, BSTR, IWMPMedia**)

private:
    const std::shared_ptr<Library> library_ = std::make_shared<Library>();
};

}  // namespace kvds::player
