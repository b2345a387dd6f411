/*
 * Names the UPnP classes that files are sorted into, as wide strings that go from the general to
 * the particular: each dot adds a level, so MusicTrack begins with the whole text of Audio, and
 * Audio with that of Item. A general class can thus be tested for as a prefix of a narrower one.
 * The arrays are inline, so the sources that include them share one copy.
 */
#pragma once

/// The values of Key::UPnPMediaClass that files have.
namespace kvds::MediaClass {

inline constexpr wchar_t Item[] = L"object.item";
inline constexpr wchar_t Audio[] = L"object.item.audioItem";
inline constexpr wchar_t MusicTrack[] = L"object.item.audioItem.musicTrack";
inline constexpr wchar_t AudioBook[] = L"object.item.audioItem.audioBook";
inline constexpr wchar_t Video[] = L"object.item.videoItem";
inline constexpr wchar_t Movie[] = L"object.item.videoItem.movie";
inline constexpr wchar_t Image[] = L"object.item.imageItem";
inline constexpr wchar_t Photo[] = L"object.item.imageItem.photo";
inline constexpr wchar_t Application[] = L"object.item.applicationItem";
inline constexpr wchar_t Archive[] = L"object.item.applicationItem.archive";
inline constexpr wchar_t Document[] = L"object.item.applicationItem.document";
inline constexpr wchar_t TextDocument[] = L"object.item.applicationItem.document.textDocument";
inline constexpr wchar_t Spreadsheet[] = L"object.item.applicationItem.document.spreadsheetDocument";
inline constexpr wchar_t Presentation[] = L"object.item.applicationItem.document.presentationDocument";
// Playlists descend from object.container, not from object.item, so a prefix test against Item
// misses them.
inline constexpr wchar_t Playlist[] = L"object.container.playlistContainer";
inline constexpr wchar_t AudioPlaylist[] = L"object.container.playlistContainer.audioPlaylist";
inline constexpr wchar_t VideoPlaylist[] = L"object.container.playlistContainer.videoPlaylist";
inline constexpr wchar_t ImagePlaylist[] = L"object.container.playlistContainer.imagePlaylist";
inline constexpr wchar_t Slideshow[] = L"object.container.playlistContainer.slideshow";

}  // namespace kvds::MediaClass
