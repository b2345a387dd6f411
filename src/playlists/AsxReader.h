#pragma once

#include "playlists/XmlPlaylistReader.h"

namespace kvds {

/// Reads ASX. An entry points to its first usable "ref"; a playlist that an "entryref" names is listed, not opened.
class CAsxReader final : public CXmlPlaylistReader {
public:
    using CXmlPlaylistReader::CXmlPlaylistReader;

    HRESULT Read(IKVDSPlaylist* playlist);

private:
    enum class Level { Playlist, Entry };

    /// Reads the children of the root into the playlist's properties, or those of an entry into its item's.
    HRESULT ReadElements(const TiXmlElement* parent, IKVDSPlaylist* playlist, Level level,
                         const CPropertyHelper& target);
    HRESULT ReadRepeat(const TiXmlElement* repeat, IKVDSPlaylist* playlist);
    HRESULT ReadEntry(const TiXmlElement* entry, IKVDSPlaylist* playlist);
    HRESULT ReadEntryReference(const TiXmlElement* reference, IKVDSPlaylist* playlist);
    HRESULT ReadRef(const TiXmlElement* ref, const CPropertyHelper& item);
    static HRESULT ReadProperty(const TiXmlElement* element, const CPropertyHelper& target);
};

}  // namespace kvds
