#include "playlists/SlideshowReader.h"

namespace kvds {
namespace {

constexpr wchar_t OriginalUriKey[] = L"kvx:originaluri";
constexpr wchar_t RelativeUriKey[] = L"kvx:relativeuri";

/// Applied in this order, so that "kvx:title" wins over "dc:title".
constexpr std::pair<const wchar_t*, const wchar_t*> DidlKeyMap[] = {
    {L"kvx:title", L"dc:title"},
    {L"dc:title", Key::Title},
    {L"ContentType", Key::MimeType},
    {OriginalUriKey, Key::OriginalURI},
    {RelativeUriKey, Key::SourceURIRelative},
};

void ApplyDidlKeyMap(const CPropertyHelper& properties) {
    for (const auto& [from, to] : DidlKeyMap) {
        if (properties.Has(from)) properties.SetString(to, properties.GetString(from));
    }
}

bool Declares(const TiXmlElement* root, const char* name, std::wstring_view text) {
    const TiXmlElement* const element = root->FirstChildElement(name);
    return element && GetElementText(element) == text;
}

/// NULL unless the root is that of a slideshow in the one version that there is.
const TiXmlElement* FindItemList(const TiXmlElement* root) {
    if (!root || !Declares(root, "Version", L"1.0.0.0")) return nullptr;
    if (!Declares(root, "ContentType", L"application/x-kvx-slideshow")) return nullptr;
    const TiXmlElement* const content = root->FirstChildElement("Content");
    return content ? content->FirstChildElement("DIDL-Lite") : nullptr;
}

/// The attributes that every DIDL-Lite object has, whose keys do not name the element.
bool IsObjectAttribute(const XmlAttribute& attribute) {
    return attribute.name == L"id" || attribute.name == L"parentID" || attribute.name == L"restricted";
}

HRESULT ReadConfiguration(const TiXmlElement* configuration, const CPropertyHelper& item) {
    for (const TiXmlElement* setting : ChildrenOf(configuration)) {
        if (!setting->GetText()) continue;
        item.SetString((L"kvx:configuration." + NameOf(setting)).c_str(), GetElementText(setting));
    }
    return S_OK;
}

}  // namespace

HRESULT CSlideshowReader::Read(IKVDSPlaylist* playlist) {
    TiXmlDocument document;
    RETURN_IF_FAILED(LoadXmlDocumentFromStream(document));
    const TiXmlElement* const root = document.FirstChildElement("KevaMedia");
    const TiXmlElement* const list = FindItemList(root);
    if (!list) return E_FAIL;

    for (const TiXmlElement* element : ChildrenOf(list)) {
        if (NameOf(element) != L"item") continue;
        RETURN_IF_FAILED(AppendItem(playlist, [&](const auto& item) { return ReadItem(element, item); }));
    }

    CPropertyHelper properties;
    RETURN_IF_FAILED(properties.AttachToProperties(playlist));
    properties.SetString(Key::ContainerFormat, L"KVPS");
    for (const TiXmlElement* child : ChildrenOf(root))
        properties.SetString(NameOf(child).c_str(), GetElementText(child));
    ApplyDidlKeyMap(properties);
    return S_OK;
}

HRESULT CSlideshowReader::ReadItem(const TiXmlElement* element, const CPropertyHelper& item) {
    for (const XmlAttribute& attribute : AttributesOf(element)) {
        const std::wstring key = IsObjectAttribute(attribute) ? L'@' + attribute.name : KeyOf(element, attribute);
        RETURN_IF_FAILED(SetText(item, key.c_str(), attribute.value));
    }
    for (const TiXmlElement* child : ChildrenOf(element)) RETURN_IF_FAILED(ReadItemChild(child, item));
    ApplyDidlKeyMap(item);
    return S_OK;
}

HRESULT CSlideshowReader::ReadItemChild(const TiXmlElement* child, const CPropertyHelper& item) {
    const std::wstring name = NameOf(child);
    if (name == L"res") return ReadResource(child, item);
    if (name == L"kvx:configuration") return ReadConfiguration(child, item);
    RETURN_IF_FAILED(SetText(item, name.c_str(), GetElementText(child)));
    SetAttributes(item, child);
    return S_OK;
}

HRESULT CSlideshowReader::ReadResource(const TiXmlElement* resource, const CPropertyHelper& item) {
    RETURN_IF_FAILED(SetAttributes(item, resource));
    const std::wstring entry = GetElementText(resource);
    if (entry.empty()) return S_OK;

    const auto [absolute, relative] = resolver_.ResolvePlaylistEntryUri(entry);
    item.SetString(OriginalUriKey, absolute);
    item.SetString(RelativeUriKey, relative);
    return S_OK;
}

}  // namespace kvds
