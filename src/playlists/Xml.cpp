#include "playlists/Xml.h"

#include <memory>

#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr TiXmlEncoding Encoding = TIXML_ENCODING_UTF8;

/// The parser recurses into each element, and compares each attribute with all earlier ones.
constexpr int MaxDepth = 100;
constexpr int MaxAttributes = 256;
/// The readers repeat an element's name in the key of each of its attributes.
constexpr std::size_t MaxNameLength = 128;

/// Measures a text before it is parsed. It borrows the parser's own lexer, so that no comment, quotation or entity can
/// mean one thing here and another there. Where the lexer gives up with NULL, the parser will too.
class CXmlProbe final : TiXmlDocument {
public:
    bool IsWithinLimits(const char* text) {
        while ((text = SkipWhiteSpace(text, Encoding)) && *text && (depth_ > 0 || *text == '<')) {
            text = SkipNode(text);
            if (depth_ > MaxDepth || attributeCount_ > MaxAttributes || name_.size() > MaxNameLength) return false;
        }
        return true;
    }

private:
    const char* SkipNode(const char* text) {
        if (*text != '<') return TiXmlText("").Parse(text, nullptr, Encoding);
        if (text[1] == '/' && depth_ > 0) --depth_;
        const std::unique_ptr<TiXmlNode> node(Identify(text, Encoding));
        return node->ToElement() ? SkipStartTag(text) : node->Parse(text, nullptr, Encoding);
    }

    const char* SkipStartTag(const char* text) {
        text = SkipWhiteSpace(text + 1, Encoding);
        if (text) text = ReadName(text, &name_, Encoding);
        for (attributeCount_ = 0; (text = SkipWhiteSpace(text, Encoding)); ++attributeCount_) {
            if (*text == '/') return text[1] == '>' ? text + 2 : nullptr;
            if (*text == '>') {
                ++depth_;
                return text + 1;
            }
            text = TiXmlAttribute().Parse(text, nullptr, Encoding);
        }
        return nullptr;
    }

    int depth_ = 0;
    // Of the latest start tag.
    std::string name_;
    int attributeCount_ = 0;
};

}  // namespace

bool ParseXml(std::string_view bytes, TiXmlDocument& document) {
    // The parser believes a lead byte, even where the text ends, so broken sequences are replaced first.
    const std::string text = ToUtf8(FromUtf8(bytes));
    if (!CXmlProbe().IsWithinLimits(text.c_str())) return false;
    document.Parse(text.c_str(), nullptr, Encoding);
    return !document.Error();
}

std::vector<const TiXmlElement*> ChildrenOf(const TiXmlElement* element) {
    std::vector<const TiXmlElement*> children;
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        children.push_back(child);
    }
    return children;
}

std::vector<XmlAttribute> AttributesOf(const TiXmlElement* element) {
    std::vector<XmlAttribute> attributes;
    for (auto* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        attributes.push_back({FromUtf8(attribute->Name()), FromUtf8(attribute->Value())});
    }
    return attributes;
}

std::wstring NameOf(const TiXmlElement* element) {
    return FromUtf8(element->Value());
}

bool IsNamed(const TiXmlElement* element, std::wstring_view name) {
    return element && EqualsIgnoreCase(NameOf(element), name);
}

std::wstring GetElementText(const TiXmlElement* element) {
    const char* const text = element->GetText();
    return text ? FromUtf8(text) : L"";
}

}  // namespace kvds
