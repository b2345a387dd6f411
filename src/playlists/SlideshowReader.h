#pragma once

#include "playlists/XmlPlaylistReader.h"

namespace kvds {

/// Reads the product's own KVPS: DIDL-Lite items inside a "KevaMedia" element. Unlike in WPL and ASX, case matters.
class CSlideshowReader final : public CXmlPlaylistReader {
public:
    using CXmlPlaylistReader::CXmlPlaylistReader;

    HRESULT Read(IKVDSPlaylist* playlist);

private:
    HRESULT ReadItem(const TiXmlElement* element, const CPropertyHelper& item);
    HRESULT ReadItemChild(const TiXmlElement* child, const CPropertyHelper& item);
    HRESULT ReadResource(const TiXmlElement* resource, const CPropertyHelper& item);
};

}  // namespace kvds
