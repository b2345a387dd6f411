#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/streams/ByteReader.h"

// The signatures by which formats are told apart: the table of magic that the content sniffers match at the start of
// a stream, and the rule by which the MPEG audio sniffer, the readers and the writers tell that frames of MPEG audio
// belong to another format.
namespace kvds {

/// A row of the table of magic.
struct MagicSignature {
    /// As BeginsWith takes it.
    std::string_view pattern;
    const wchar_t* mimeType;
};

/// How many bytes of the start of a stream the table of magic looks at.
inline constexpr std::size_t MagicWindow = 16;

/// The formats that have a signature in their first 16 bytes, in the order in which the sniffer tests them.
std::span<const MagicSignature> GetMagicTable();

/// The most bytes that IsOtherFormatAt looks at.
inline constexpr std::size_t OtherFormatReach = 64;

/// Where bytes stand in a stream, for IsOtherFormatAt.
struct ContentPlace {
    /// From the start of the stream.
    std::uint64_t position = 0;
    /// From the end of the ID3v2 tags in front of the content.
    std::uint64_t afterTags = 0;
    /// Whether the content begins there: at the start of the stream, or right after the tags and zeros in front.
    bool beginsContent = false;
};

/// Whether the bytes begin a format other than MPEG audio. Where the content begins, the signature of any format
/// counts. Anywhere else, only that of a format that holds MPEG audio or whose data passes for it, and only together
/// with the header that the format puts behind it: three or four letters amid a picture, a text or another program's
/// tag are no format. A disc image is told by its volume descriptors, which stand where it puts them.
bool IsOtherFormatAt(ByteSpan bytes, const ContentPlace& place);

}  // namespace kvds
