#pragma once

#include "playlists/PlaylistReader.h"
#include "playlists/Xml.h"

namespace kvds {

/// The base of the readers of WPL, ASX and slideshows.
class CXmlPlaylistReader : public CPlaylistReader {
public:
    using CPlaylistReader::CPlaylistReader;

protected:
    ~CXmlPlaylistReader() = default;

    /// E_FAIL for a stream of more than a megabyte, and for one that does not parse.
    HRESULT LoadXmlDocumentFromStream(TiXmlDocument& document) const;

    /// "element@attribute"
    static std::wstring KeyOf(const TiXmlElement* element, const XmlAttribute& attribute);
    /// Sets each attribute under that key.
    static HRESULT SetAttributes(const CPropertyHelper& target, const TiXmlElement* element);
    /// Sets the attributes, and the text under the key unless the element has only attributes.
    static HRESULT SetElement(const CPropertyHelper& target, const TiXmlElement* element, const wchar_t* textKey);
};

}  // namespace kvds
