#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/streams/ByteReader.h"

namespace kvds {

inline constexpr std::uint32_t SectorSize = 2048;

using Sector = std::array<std::uint8_t, SectorSize>;

/// The number of sectors that hold so many bytes.
constexpr std::uint64_t SectorsFor(std::uint64_t bytes) {
    return bytes / SectorSize + (bytes % SectorSize != 0);
}

/// A cursor on the field at `offset` of an on-disc structure.
constexpr ByteReader FieldAt(ByteSpan structure, std::uint64_t offset) {
    ByteReader field(structure);
    field.Skip(offset);
    return field;
}

inline bool HasSignature(ByteSpan structure, std::string_view signature, std::size_t offset = 0) {
    return FieldAt(structure, offset).Text(signature.size()) == signature;
}

}  // namespace kvds
