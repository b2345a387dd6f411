#include "playlists/WplReader.h"

#include <wmp.h>

namespace kvds {
namespace {

constexpr BstrLiteral ResultsName = L"MyParsedWPLList";

}  // namespace

HRESULT CWplReader::Read(IKVDSPlaylist* playlist) {
    TiXmlDocument document;
    RETURN_IF_FAILED(LoadXmlDocumentFromStream(document));
    if (!IsNamed(document.RootElement(), L"smil")) return E_FAIL;
    const HRESULT result = Walk(document.RootElement(), playlist);
    return mediaSeen_ || smartPlaylistSeen_ ? result : E_FAIL;
}

HRESULT CWplReader::Walk(const TiXmlElement* parent, IKVDSPlaylist* playlist) {
    for (const TiXmlElement* child : ChildrenOf(parent)) RETURN_IF_FAILED(ReadElement(child, playlist));
    return S_OK;
}

HRESULT CWplReader::ReadElement(const TiXmlElement* element, IKVDSPlaylist* playlist) {
    if (!headSeen_ && IsNamed(element, L"head")) return ReadHead(element, playlist);
    if (!smartPlaylistSeen_ && IsNamed(element, L"media")) return ReadMedia(element, playlist);
    if (!smartPlaylistSeen_ && !mediaSeen_ && IsNamed(element, L"smartplaylist"))
        return EvaluateSmartPlaylist(playlist);
    return Walk(element, playlist);
}

HRESULT CWplReader::ReadHead(const TiXmlElement* head, IKVDSPlaylist* playlist) {
    headSeen_ = true;
    CPropertyHelper properties;
    RETURN_IF_FAILED(properties.AttachToProperties(playlist));
    properties.SetString(Key::ContainerFormat, L"WPL");
    for (const TiXmlElement* child : ChildrenOf(head)) {
        const std::wstring name = NameOf(child);
        RETURN_IF_FAILED(SetElement(properties, child, IsNamed(child, L"title") ? Key::Title : name.c_str()));
    }
    return S_OK;
}

HRESULT CWplReader::ReadMedia(const TiXmlElement* media, IKVDSPlaylist* playlist) {
    mediaSeen_ = true;
    return AppendItem(playlist, [&](const CPropertyHelper& item) {
        for (const XmlAttribute& attribute : AttributesOf(media)) {
            const std::wstring key = KeyOf(media, attribute);
            RETURN_IF_FAILED(key == L"media@src" ? SetUris(item, attribute.value)
                                                 : SetText(item, key.c_str(), attribute.value));
        }
        return S_OK;
    });
}

/// The player reads the file itself.
HRESULT CWplReader::EvaluateSmartPlaylist(IKVDSPlaylist* playlist) {
    smartPlaylistSeen_ = true;
    if (resolver_.GetPlaylistUri().empty()) return E_FAIL;

    ComPtr<IWMPCore3> player;
    ComPtr<IWMPPlaylist> results;
    RETURN_IF_FAILED(
        CoCreateInstance(__uuidof(WindowsMediaPlayer), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&player)));
    RETURN_IF_FAILED(player->newPlaylist(ResultsName, Bstr(resolver_.GetPlaylistPath()).Get(), &results));
    if (!results) return E_POINTER;

    long count = 0;
    RETURN_IF_FAILED(results->get_count(&count));
    for (long i = 0; i < count; ++i) {
        RETURN_IF_FAILED(
            AppendItem(playlist, [&](const auto& item) { return DescribeResult(item, results.Get(), i); }));
    }
    return SetContainerFormat(playlist, L"WPL,dynamic");
}

HRESULT CWplReader::DescribeResult(const CPropertyHelper& item, IWMPPlaylist* results, long index) {
    ComPtr<IWMPMedia> media;
    RETURN_IF_FAILED(results->get_Item(index, &media));
    if (!media) return E_POINTER;

    Bstr name;
    Bstr source;
    RETURN_IF_FAILED(media->get_name(name.Put()));
    RETURN_IF_FAILED(SetText(item, Key::Title, name.ToString()));
    RETURN_IF_FAILED(media->get_sourceURL(source.Put()));
    return SetUris(item, source.ToString());
}

}  // namespace kvds
