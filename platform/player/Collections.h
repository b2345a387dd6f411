#pragma once

#include <objbase.h>
#include <wmp.h>

#include <memory>

#include "player/Library.h"

// Read-only views of a library. An attribute that is not there reads as a NULL text.
namespace kvds::player {

HRESULT CreatePlaylist(const Playlist& content, IWMPPlaylist** playlist);
HRESULT CreateMediaCollection(const std::shared_ptr<const Library>& library, IWMPMediaCollection** collection);
HRESULT CreatePlaylistCollection(const std::shared_ptr<const Library>& library, IWMPPlaylistCollection** collection);

}  // namespace kvds::player
