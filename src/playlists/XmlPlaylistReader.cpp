#include "playlists/XmlPlaylistReader.h"

#include "foundation/com/TaskMemory.h"

namespace kvds {
namespace {

constexpr ULONG MaxDocumentSize = 0x100000;

}  // namespace

HRESULT CXmlPlaylistReader::LoadXmlDocumentFromStream(TiXmlDocument& document) const {
    STATSTG status{};
    RETURN_IF_FAILED(stream_->Stat(&status, STATFLAG_NONAME));
    const CoTaskMemPtr<wchar_t> unwantedName(status.pwcsName);
    if (status.cbSize.QuadPart > MaxDocumentSize) return E_FAIL;

    const ULONG size = status.cbSize.LowPart;
    std::string bytes(size, '\0');
    ULONG count = 0;
    if (stream_->Read(bytes.data(), size, &count) != S_OK || count != size) return E_FAIL;
    return ParseXml(bytes, document) ? S_OK : E_FAIL;
}

std::wstring CXmlPlaylistReader::KeyOf(const TiXmlElement* element, const XmlAttribute& attribute) {
    return NameOf(element) + L'@' + attribute.name;
}

HRESULT CXmlPlaylistReader::SetAttributes(const CPropertyHelper& target, const TiXmlElement* element) {
    for (const XmlAttribute& attribute : AttributesOf(element)) {
        RETURN_IF_FAILED(SetText(target, KeyOf(element, attribute).c_str(), attribute.value));
    }
    return S_OK;
}

HRESULT CXmlPlaylistReader::SetElement(const CPropertyHelper& target, const TiXmlElement* element,
                                       const wchar_t* textKey) {
    RETURN_IF_FAILED(SetAttributes(target, element));
    const std::wstring text = GetElementText(element);
    return text.empty() && element->FirstAttribute() ? S_OK : SetText(target, textKey, text);
}

}  // namespace kvds
