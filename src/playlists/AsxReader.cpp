#include "playlists/AsxReader.h"

#include <optional>

#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr std::pair<const wchar_t*, const wchar_t*> KnownProperties[] = {
    {L"author", Key::Creator},
    {L"title", Key::Title},
};

/// It counts only as the first attribute.
std::optional<std::wstring> HrefOf(const TiXmlElement* element) {
    const std::vector<XmlAttribute> attributes = AttributesOf(element);
    if (attributes.empty() || !EqualsIgnoreCase(attributes.front().name, L"href")) return std::nullopt;
    return attributes.front().value;
}

}  // namespace

HRESULT CAsxReader::Read(IKVDSPlaylist* playlist) {
    TiXmlDocument document;
    RETURN_IF_FAILED(LoadXmlDocumentFromStream(document));
    const TiXmlElement* const root = document.RootElement();
    if (!IsNamed(root, L"asx")) return E_FAIL;
    if (!root->FirstChildElement()) return S_OK;

    CPropertyHelper properties;
    RETURN_IF_FAILED(properties.AttachToProperties(playlist));
    RETURN_IF_FAILED(SetText(properties, Key::ContainerFormat, L"ASX"));
    return ReadElements(root, playlist, Level::Playlist, properties);
}

HRESULT CAsxReader::ReadElements(const TiXmlElement* parent, IKVDSPlaylist* playlist, Level level,
                                 const CPropertyHelper& target) {
    const bool inEntry = level == Level::Entry;
    const auto read = [&](const TiXmlElement* element) {
        if (IsNamed(element, L"entry")) return inEntry ? S_OK : ReadEntry(element, playlist);
        if (IsNamed(element, L"entryref")) return inEntry ? S_OK : ReadEntryReference(element, playlist);
        if (IsNamed(element, L"repeat")) return inEntry ? S_OK : ReadRepeat(element, playlist);
        if (IsNamed(element, L"ref")) return inEntry ? ReadRef(element, target) : S_OK;
        return ReadProperty(element, target);
    };
    for (const TiXmlElement* child : ChildrenOf(parent)) RETURN_IF_FAILED(read(child));
    return S_OK;
}

/// Its entries are listed once, whatever its count.
HRESULT CAsxReader::ReadRepeat(const TiXmlElement* repeat, IKVDSPlaylist* playlist) {
    for (const TiXmlElement* child : ChildrenOf(repeat)) {
        if (IsNamed(child, L"entry")) RETURN_IF_FAILED(ReadEntry(child, playlist));
        if (IsNamed(child, L"entryref")) RETURN_IF_FAILED(ReadEntryReference(child, playlist));
    }
    return S_OK;
}

HRESULT CAsxReader::ReadEntry(const TiXmlElement* entry, IKVDSPlaylist* playlist) {
    if (!entry->FirstChildElement()) return S_OK;
    return AppendItem(playlist, [&](const auto& item) { return ReadElements(entry, playlist, Level::Entry, item); });
}

HRESULT CAsxReader::ReadEntryReference(const TiXmlElement* reference, IKVDSPlaylist* playlist) {
    const auto href = HrefOf(reference);
    if (!href) return S_OK;
    return AppendItem(playlist, [&](const CPropertyHelper& item) {
        RETURN_IF_FAILED(SetText(item, Key::Title, L"Former_ASX_ENTRYREF"));
        return SetUris(item, *href);
    });
}

HRESULT CAsxReader::ReadRef(const TiXmlElement* ref, const CPropertyHelper& item) {
    const auto href = HrefOf(ref);
    return href && item.GetString(Key::OriginalURI).empty() ? SetUris(item, *href) : S_OK;
}

HRESULT CAsxReader::ReadProperty(const TiXmlElement* element, const CPropertyHelper& target) {
    for (const auto& [name, key] : KnownProperties) {
        if (!IsNamed(element, name)) continue;
        const std::wstring text = GetElementText(element);
        return text.empty() ? S_OK : SetText(target, key, text);
    }
    return SetElement(target, element, NameOf(element).c_str());
}

}  // namespace kvds
