#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/streams/ByteReader.h"
#include "metadata/mime/Signature.h"

// The fixed parts of an ID3v2 tag, and the two ways in which it keeps clear of MPEG's sync pattern.

namespace kvds {

inline constexpr std::string_view Id3v1Magic = "TAG";
inline constexpr std::size_t Id3v1Size = 128;

inline constexpr std::string_view Id3v2Magic = "ID3";
inline constexpr std::size_t Id3v2HeaderSize = 10;
/// With its version: only ID3v2.4 has footers.
inline constexpr std::string_view Id3v2FooterMagic = "3DI\x04";
inline constexpr std::size_t Id3v2FooterSize = 10;

/// The header of a tag, or its footer. As constructed it is that of a new tag.
struct Id3v2Header {
    enum Flag : std::uint8_t {
        Unsynchronised = 0x80,
        /// In ID3v2.2 this bit stands for a compression that was never defined.
        Extended = 0x40,
        Experimental = 0x20,
        Footer = 0x10,
    };

    /// Passes over the magic.
    static Id3v2Header Parse(ByteSpan bytes);
    void WriteTo(std::vector<std::uint8_t>& out) const;

    /// Whether the version is known and the flags are known in it.
    bool IsReadable() const;
    /// ID3v2.4 unsynchronises frame by frame instead.
    bool IsUnsynchronisedAsWhole() const { return version < 4 && (flags & Unsynchronised); }

    std::uint8_t version = 3;
    std::uint8_t revision = 0;
    std::uint8_t flags = 0;
    /// Of all between header and footer.
    std::uint32_t size = 0;
};

constexpr bool IsKnownId3v2Version(std::uint8_t version) {
    return version >= 2 && version <= 4;
}

/// A syncsafe integer has seven bits in each of its four bytes.
constexpr std::uint32_t DecodeSyncsafe(std::uint32_t stored) {
    return (stored & 0x7F000000) >> 3 | (stored & 0x7F0000) >> 2 | (stored & 0x7F00) >> 1 | (stored & 0x7F);
}

constexpr std::uint32_t EncodeSyncsafe(std::uint32_t value) {
    return (value << 3 & 0x7F000000) | (value << 2 & 0x7F0000) | (value << 1 & 0x7F00) | (value & 0x7F);
}

/// Appends the value's lowest `width` bytes.
void StoreBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t width = 4);

/// Whether a decoder could take some of the bytes for the start of an audio frame.
bool NeedsUnsynchronisation(ByteSpan bytes);
/// How many zeros Unsynchronise inserts.
std::size_t CountUnsynchronisationBytes(ByteSpan bytes);
void Unsynchronise(std::vector<std::uint8_t>& bytes);
/// The reverse, in place. The room that it frees at the end is zeroed, and so reads as padding.
void Resynchronise(std::span<std::uint8_t> bytes);

}  // namespace kvds
