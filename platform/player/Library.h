#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/com/Result.h"
#include "foundation/text/Text.h"

namespace kvds::player {

/// Texts by name, which is matched without regard to case.
class Attributes {
public:
    void Set(const std::wstring& name, const std::wstring& value) { values_[name] = value; }

    /// NULL when there is no such attribute.
    const wchar_t* Find(const wchar_t* name) const;
    /// Ignores case. A missing attribute counts as empty.
    bool Is(const wchar_t* name, const wchar_t* value) const;

private:
    struct NameOrder {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return CaseInsensitiveLess(a, b); }
    };

    std::map<std::wstring, std::wstring, NameOrder> values_;
};

using Media = Attributes;

struct Playlist {
    Attributes attributes;
    std::vector<Media> items;
};

/// What a player knows. It is read from the file that the environment variable KVDS_PLAYER_LIBRARY names, and is empty
/// without one. Every XML attribute is an attribute of the player's; a relative SourceURL starts at the file's folder.
///
///     <library version="11.0.5721.5145">
///         <media TrackingID="{...}" MediaType="audio" Title="Intro" Genre="Rock" SourceURL="intro.mp3"/>
///         <playlist Title="Best" PlaylistType="wpl"> <media src="intro.mp3"/> </playlist>
///     </library>
struct Library {
    std::wstring version = L"11.0.5721.5145";
    std::vector<Media> media;
    std::vector<Playlist> playlists;
};

HRESULT LoadLibraryFile(Library& library);

/// Appends what a WPL file lists and what its queries find in the library. Each source filter adds the media that meet
/// all its fragments, whose conditions may be "Is", "Equals", "Is Not" and "Contains".
///
///     <smartPlaylist> <querySet> <sourceFilter> <fragment name="Genre">
///         <argument name="condition">Is</argument> <argument name="value">Rock</argument>
HRESULT LoadPlaylistFile(const Library& library, const std::wstring& path, std::vector<Media>& items);

}  // namespace kvds::player
