#include "wmformat/AsfHeader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace kvds::wmformat {
namespace {

constexpr GUID HeaderId{0x75B22630, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C}};
constexpr GUID FilePropertiesId{0x8CABDCA1, 0xA947, 0x11CF, {0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65}};
constexpr GUID DescriptionId{0x75B22633, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C}};
constexpr GUID ExtendedDescriptionId{0xD2D0A440, 0xE307, 0x11D2, {0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50}};

constexpr std::size_t ObjectHeaderSize = 24;
constexpr std::size_t FileSizeOffset = 40;
constexpr std::string_view HeaderReserved = "\x01\x02";

/// The fields of the content description, in their order.
constexpr std::array<std::wstring_view, 5> DescriptionNames{L"Title", L"Author", L"Copyright", L"Description",
                                                            L"Rating"};

std::string_view TakeBytes(std::string_view& bytes, std::uint64_t count) {
    if (count > bytes.size()) throw std::out_of_range("an ASF object is cut short");
    const std::string_view taken = bytes.substr(0, static_cast<std::size_t>(count));
    bytes.remove_prefix(taken.size());
    return taken;
}

// ASF lays numbers and GUIDs out as Windows does.
template <class Value>
Value Take(std::string_view& bytes) {
    Value value;
    std::memcpy(&value, TakeBytes(bytes, sizeof value).data(), sizeof value);
    return value;
}

template <class Value>
std::string BytesOf(Value value) {
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

std::string LengthOf(std::string_view bytes) {
    return BytesOf(static_cast<WORD>(bytes.size()));
}

std::string MakeObject(REFGUID id, const std::string& content) {
    return BytesOf(id) + BytesOf<std::uint64_t>(ObjectHeaderSize + content.size()) + content;
}

}  // namespace

std::uint64_t AsfHeader::SizeOf(std::string_view preamble) {
    return Take<GUID>(preamble) == HeaderId ? Take<std::uint64_t>(preamble) : 0;
}

AsfHeader::AsfHeader(std::string_view bytes) {
    TakeBytes(bytes, PreambleSize);
    while (!bytes.empty()) {
        const GUID id = Take<GUID>(bytes);
        const std::string_view content = TakeBytes(bytes, Take<std::uint64_t>(bytes) - ObjectHeaderSize);
        if (id == DescriptionId) {
            ReadDescription(content);
        } else if (id == ExtendedDescriptionId) {
            ReadExtendedDescription(content);
        } else {
            otherObjects_.push_back(MakeObject(id, std::string(content)));
        }
    }
}

std::string AsfHeader::Compose(std::uint64_t bodySize) const {
    std::string objects;
    std::size_t fileProperties = std::string::npos;
    for (const std::string& object : otherObjects_) {
        if (object.starts_with(BytesOf(FilePropertiesId))) fileProperties = objects.size();
        objects += object;
    }
    objects += MakeObject(DescriptionId, ComposeDescription());
    objects += MakeObject(ExtendedDescriptionId, ComposeExtendedDescription());

    if (fileProperties != std::string::npos) {
        const std::string fileSize = BytesOf<std::uint64_t>(PreambleSize + objects.size() + bodySize);
        objects.replace(fileProperties + FileSizeOffset, fileSize.size(), fileSize);
    }
    return MakeObject(HeaderId, BytesOf(static_cast<DWORD>(otherObjects_.size() + 2)).append(HeaderReserved) + objects);
}

void AsfHeader::ReadDescription(std::string_view content) {
    std::string_view lengths = TakeBytes(content, DescriptionNames.size() * sizeof(WORD));
    for (const std::wstring_view name : DescriptionNames) {
        const std::string_view value = TakeBytes(content, Take<WORD>(lengths));
        if (!value.empty()) attributes.push_back({std::wstring(name), Attribute::StringType, std::string(value)});
    }
}

void AsfHeader::ReadExtendedDescription(std::string_view content) {
    for (WORD count = Take<WORD>(content); count > 0; --count) {
        Attribute& attribute = attributes.emplace_back();
        for (std::string_view name = TakeBytes(content, Take<WORD>(content)); !name.empty();) {
            if (const auto unit = Take<wchar_t>(name)) attribute.name += unit;
        }
        attribute.isExtended = true;
        attribute.type = Take<WORD>(content);
        attribute.value = TakeBytes(content, Take<WORD>(content));
    }
}

std::string AsfHeader::ComposeDescription() const {
    std::string lengths;
    std::string texts;
    for (const std::wstring_view name : DescriptionNames) {
        const auto attribute =
            std::ranges::find_if(attributes, [&](const Attribute& a) { return a.name == name && !a.isExtended; });
        const std::string value = attribute != attributes.end() ? attribute->value : "";
        lengths += LengthOf(value);
        texts += value;
    }
    return lengths + texts;
}

/// Holds every attribute that the content description does not.
std::string AsfHeader::ComposeExtendedDescription() const {
    std::vector<std::wstring_view> freeFields(DescriptionNames.begin(), DescriptionNames.end());
    WORD count = 0;
    std::string descriptors;
    for (const auto& [name, type, value, isExtended] : attributes) {
        if (!isExtended && std::erase(freeFields, name) > 0) continue;
        const std::string nameBytes(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * sizeof(wchar_t));
        descriptors += LengthOf(nameBytes) + nameBytes + BytesOf(type) + LengthOf(value) + value;
        ++count;
    }
    return BytesOf(count) + descriptors;
}

}  // namespace kvds::wmformat
