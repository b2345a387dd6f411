#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvds::wmformat {

struct Attribute {
    /// As a descriptor numbers its types, which is not how WMT_ATTR_DATATYPE does.
    static constexpr WORD StringType = 0;

    std::wstring name;
    WORD type = StringType;
    std::string value;
    /// Whether it stays in the extended description even when the content description has a field of its name.
    bool isExtended = false;
};

/// The header object of an ASF file, with its two content descriptions as one list of attributes. Every other object
/// in it is kept as it is. Throws std::out_of_range on an object that is cut short.
class AsfHeader {
public:
    /// The bytes before the first object inside the header.
    static constexpr std::size_t PreambleSize = 30;

    /// The size of the whole header; 0 when the preamble is not a header's.
    static std::uint64_t SizeOf(std::string_view preamble);

    AsfHeader() = default;
    explicit AsfHeader(std::string_view bytes);

    /// The header of a file that has so many more bytes.
    std::string Compose(std::uint64_t bodySize) const;

    std::vector<Attribute> attributes;

private:
    void ReadDescription(std::string_view content);
    void ReadExtendedDescription(std::string_view content);
    std::string ComposeDescription() const;
    std::string ComposeExtendedDescription() const;

    std::vector<std::string> otherObjects_;
};

}  // namespace kvds::wmformat
