#pragma once

#include "foundation/com/Bstr.h"

// The fixed part of the library's tree. Names are matched without regard to case.
namespace kvds {

namespace WmlCategory {

/// Stands for the root in the tree below, and is no child of it.
inline constexpr wchar_t Root[] = L"root";
inline constexpr wchar_t All[] = L"All";
inline constexpr wchar_t Audio[] = L"Audio";
inline constexpr wchar_t Video[] = L"Video";
inline constexpr wchar_t Other[] = L"Other";
inline constexpr wchar_t MyPlaylists[] = L"My_Playlists";
inline constexpr wchar_t AutoPlaylists[] = L"Auto_Playlists";

}  // namespace WmlCategory

/// The player's names for what it knows about media and playlists.
namespace WmlAttribute {

inline constexpr BstrLiteral MediaType = L"MediaType";
inline constexpr BstrLiteral PlaylistType = L"PlaylistType";
inline constexpr BstrLiteral SourceUrl = L"SourceURL";
inline constexpr BstrLiteral Title = L"Title";
inline constexpr BstrLiteral TrackingId = L"TrackingID";

}  // namespace WmlAttribute

struct WmlTreeNode {
    const wchar_t* category;
    const wchar_t* subCategory;
    const wchar_t* mediaClass;
};

inline constexpr WmlTreeNode WMLDirectoryTree[] = {
    {WmlCategory::Root, L"", L"object.container.unknownContainer"},
    {WmlCategory::All, L"", L"object.container.unknownContainer"},
    {WmlCategory::Audio, L"", L"object.container.audioContainer"},
    {WmlCategory::Audio, L"All_Music", L"object.container.audioContainer"},
    {WmlCategory::Audio, L"Artist", L"object.container.person.musicArtist"},
    {WmlCategory::Audio, L"Album", L"object.container.album.musicAlbum"},
    {WmlCategory::Audio, L"Genre", L"object.container.genre.musicGenre"},
    {WmlCategory::Video, L"", L"object.container.videoContainer"},
    {WmlCategory::Video, L"All_Video", L"object.container.videoContainer"},
    {WmlCategory::Video, L"Actor", L"object.container.person.movieActor"},
    {WmlCategory::Video, L"Genre", L"object.container.genre.movieGenre"},
    {WmlCategory::Other, L"", L"object.container.unknownContainer"},
    {WmlCategory::MyPlaylists, L"", L"object.container.playlistContainer"},
    {WmlCategory::AutoPlaylists, L"", L"object.container.playlistContainer"},
};

/// A sub-category, and the attribute by which it groups its parent's media. By MediaType they are all one group.
struct WmlGrouping {
    const wchar_t* subCategory;
    const wchar_t* attribute;
    const wchar_t* parent;
};

inline constexpr WmlGrouping WMLCategoryTable[] = {
    {L"All_Music", WmlAttribute::MediaType, WmlCategory::Audio},
    {L"Artist", L"Artist", WmlCategory::Audio},
    {L"Album", L"Album", WmlCategory::Audio},
    {L"Genre", L"Genre", WmlCategory::Audio},
    {L"All_Video", WmlAttribute::MediaType, WmlCategory::Video},
    {L"Actor", L"Actor", WmlCategory::Video},
    {L"Genre", L"Genre", WmlCategory::Video},
};

}  // namespace kvds
