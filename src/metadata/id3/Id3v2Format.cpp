/*
 * Converts tag headers between bytes and fields, and inserts or removes the zeros that keep tag
 * data from looking like MPEG audio. NeedsZeroAfter alone decides where a zero goes, so counting
 * and inserting agree. Resynchronise relies on the same rule to undo the work.
 */
#include "metadata/id3/Id3v2Format.h"

#include <algorithm>

namespace kvds {
namespace {

constexpr std::uint8_t SyncByte = 0xFF;
constexpr std::uint8_t SyncBits = 0xE0;

/// At the very end, the audio that follows could complete the pattern.
bool IsFalseSync(ByteSpan bytes, std::size_t i) {
    return bytes[i] == SyncByte && (i + 1 == bytes.size() || bytes[i + 1] >= SyncBits);
}

/// A zero that is there already would be taken for an inserted one.
bool NeedsZeroAfter(ByteSpan bytes, std::size_t i) {
    // The order matters: once IsFalseSync is false for an 0xFF, another byte is known to follow,
    // so reading i + 1 stays in range.
    return IsFalseSync(bytes, i) || (bytes[i] == SyncByte && bytes[i + 1] == 0);
}

}  // namespace

Id3v2Header Id3v2Header::Parse(ByteSpan bytes) {
    ByteReader in(bytes);
    in.Skip(Id3v2Magic.size());
    // Initialisers in braces are evaluated from left to right, so the reads follow the order of
    // the bytes.
    return {.version = in.U8(), .revision = in.U8(), .flags = in.U8(), .size = DecodeSyncsafe(in.U32BE())};
}

void Id3v2Header::WriteTo(std::vector<std::uint8_t>& out) const {
    out.insert(out.end(), Id3v2Magic.begin(), Id3v2Magic.end());
    out.insert(out.end(), {version, revision, flags});
    StoreBigEndian32(out, EncodeSyncsafe(size));
}

bool Id3v2Header::IsReadable() const {
    unsigned known = Unsynchronised;
    if (version >= 3) known |= Extended | Experimental;
    if (version >= 4) known |= Footer;
    return IsKnownId3v2Version(version) && (flags & ~known) == 0;
}

void StoreBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t width) {
    while (width-- > 0) out.push_back(static_cast<std::uint8_t>(value >> 8 * width));
}

bool NeedsUnsynchronisation(ByteSpan bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (IsFalseSync(bytes, i)) return true;
    }
    return false;
}

std::size_t CountUnsynchronisationBytes(ByteSpan bytes) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) count += NeedsZeroAfter(bytes, i);
    return count;
}

void Unsynchronise(std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> safe;
    safe.reserve(bytes.size() + CountUnsynchronisationBytes(bytes));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        safe.push_back(bytes[i]);
        if (NeedsZeroAfter(bytes, i)) safe.push_back(0);
    }
    bytes = std::move(safe);
}

void Resynchronise(std::span<std::uint8_t> bytes) {
    auto out = bytes.begin();
    std::uint8_t previous = 0;
    // `previous` is the byte last read, not the one last kept, so a single zero goes after each
    // 0xFF: FF 00 00 E0 becomes FF 00 E0, and the fill adds a zero at the end.
    for (const std::uint8_t byte : bytes) {
        if (previous != SyncByte || byte != 0) *out++ = byte;
        previous = byte;
    }
    std::fill(out, bytes.end(), 0);
}

}  // namespace kvds
