#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/streams/ByteReader.h"

// The signatures by which formats are told apart: the table of magic that the content sniffers match at the start of
// a stream, and the rule by which the MPEG audio sniffer, the readers and the writers tell that frames of MPEG audio
// belong to another format.
namespace kvds {

/// Whether bytes that begin with a format's signature go on as the format's header does. `room` counts the bytes from
/// the signature to the end of the stream, as far as it is known.
using HeaderCheck = bool (*)(ByteReader in, std::uint64_t room);

/// A row of the table of magic.
struct MagicSignature {
    /// As BeginsWith takes it.
    std::string_view pattern;
    const wchar_t* mimeType;
    /// Where the content begins behind tags, the header that a short pattern needs too; the sniffers, which look at the
    /// start of a stream, take the pattern alone.
    HeaderCheck hasHeader = nullptr;
};

/// How many bytes of the start of a stream the table of magic looks at.
inline constexpr std::size_t MagicWindow = 16;

/// The formats that have a signature in their first 16 bytes, in the order in which the sniffer tests them.
std::span<const MagicSignature> GetMagicTable();

/// The most bytes that IsOtherFormatAt looks at: three packets of a transport stream as Blu-ray discs and camcorders
/// write them.
inline constexpr std::size_t OtherFormatReach = 3 * 192;

/// Where bytes stand in a stream, for IsOtherFormatAt.
struct ContentPlace {
    /// From the start of the stream.
    std::uint64_t position = 0;
    /// Of the whole stream; 0 where it is not known.
    std::uint64_t streamSize = 0;
    /// Whether the content begins there: at the start of the stream, or right after the tags and zeros in front.
    bool beginsContent = false;
};

/// Whether the bytes begin a format other than MPEG audio: a format is where its header stands, not where its letters
/// do. Anywhere before the frames, that of a format that holds MPEG audio or whose data passes for it counts, disc
/// images and archives among them. Where the content begins, the other formats of the table of magic count too, by
/// their header where a short pattern has one: three or four letters amid a picture, a text or another program's tag
/// are no format.
bool IsOtherFormatAt(ByteSpan bytes, const ContentPlace& place);

}  // namespace kvds
