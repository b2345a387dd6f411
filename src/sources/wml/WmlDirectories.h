#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// The root of the media player's library, with a player of its own. E_FAIL when no player will do.
///
///     All, Other                       items
///     Audio/All_Music                  items; likewise Video/All_Video
///     Audio/Artist/<name>              items; likewise Album, Genre, and Video's Actor and Genre
///     My_Playlists/<position>          items; likewise Auto_Playlists
HRESULT CreateWMLRootDirectory(IKVDSDirectory** root);

}  // namespace kvds
