#pragma once

#include <tinyxml.h>

#include <string>
#include <string_view>
#include <vector>

// TinyXML for text that cannot be trusted, with names and values in UTF-16.
namespace kvds {

/// Parses UTF-8. False when it is malformed, or so intricate that reading it would exhaust stack, memory or time.
bool ParseXml(std::string_view bytes, TiXmlDocument& document);

struct XmlAttribute {
    std::wstring name;
    std::wstring value;
};

std::vector<const TiXmlElement*> ChildrenOf(const TiXmlElement* element);
std::vector<XmlAttribute> AttributesOf(const TiXmlElement* element);

std::wstring NameOf(const TiXmlElement* element);
/// Ignores case. False for NULL.
bool IsNamed(const TiXmlElement* element, std::wstring_view name);
/// Empty unless the element's first child is a text.
std::wstring GetElementText(const TiXmlElement* element);

}  // namespace kvds
