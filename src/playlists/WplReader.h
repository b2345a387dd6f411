#pragma once

#include "playlists/XmlPlaylistReader.h"

struct IWMPPlaylist;

namespace kvds {

/// Reads the media player's WPL. It lists its media, or holds a smart playlist, which the player has to evaluate.
class CWplReader final : public CXmlPlaylistReader {
public:
    using CXmlPlaylistReader::CXmlPlaylistReader;

    HRESULT Read(IKVDSPlaylist* playlist);

private:
    HRESULT Walk(const TiXmlElement* parent, IKVDSPlaylist* playlist);
    HRESULT ReadElement(const TiXmlElement* element, IKVDSPlaylist* playlist);
    HRESULT ReadHead(const TiXmlElement* head, IKVDSPlaylist* playlist);
    HRESULT ReadMedia(const TiXmlElement* media, IKVDSPlaylist* playlist);
    HRESULT EvaluateSmartPlaylist(IKVDSPlaylist* playlist);
    HRESULT DescribeResult(const CPropertyHelper& item, IWMPPlaylist* results, long index);

    bool headSeen_ = false;
    bool mediaSeen_ = false;
    bool smartPlaylistSeen_ = false;
};

}  // namespace kvds
