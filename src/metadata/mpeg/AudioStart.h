#pragma once

#include <cstdint>

#include "foundation/streams/StreamWrapper.h"
#include "metadata/mpeg/StreamBitReader.h"

// What may stand in front of the first frame of MPEG audio, and what shows that frames which pass for it belong to
// another format.
namespace kvds {

/// "fLaC", which starts a FLAC stream. Its frames begin with a sync word that passes for that of ADTS.
inline constexpr std::uint32_t FlacId = 0x664C6143;

/// Moves the reader, which stands at the start of the stream, past the ID3v2 tags there, whose pictures are full of
/// false sync words, and returns their size. A stream of a known size is seeked past them, else read through them.
std::int64_t SkipLeadingTags(CStreamWrapper& stream, CStreamBitReader& bits, std::int64_t streamSize);

/// Whether the stream, from its start, holds FLAC: right there, or after the ID3v2 tags that some programs put in front
/// of it. The stream is left anywhere.
bool BeginsAsFlac(CStreamWrapper stream);

}  // namespace kvds
