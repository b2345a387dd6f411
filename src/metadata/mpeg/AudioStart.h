#pragma once

#include <cstdint>

#include "foundation/streams/StreamWrapper.h"
#include "metadata/mpeg/StreamBitReader.h"

// What may stand in front of the first frame of MPEG audio, and what shows that frames which pass for it belong to
// another format.
namespace kvds {

/// Where junk, a cut frame or another program's tag comes first, so many frames in a row show where the audio begins:
/// a true frame has neighbours of its kind, a false sync word in other data rarely has even one.
inline constexpr int RunOfFrames = 3;
/// As far as the content sniffers look for frames; the tags passed over do not count.
inline constexpr std::int64_t RunSearchWindow = 128 * 1024;

/// Moves the reader, which stands at the start of the stream, past the ID3v2 tags there, whose pictures are full of
/// false sync words, and returns their size. A stream of a known size is seeked past them, else read through them.
std::int64_t SkipLeadingTags(CStreamWrapper& stream, CStreamBitReader& bits, std::int64_t streamSize);

/// Whether the frames of MPEG audio or ADTS that the content may hold belong to another format: whether another format
/// begins anywhere from `from`, where the tags in front end, to the first run of frames, or to the end of the search
/// where there is none, as IsOtherFormatAt tells it. Many formats hold MPEG audio, and the compressed data of others
/// passes for its frames; some programs put ID3v2 tags, zeros or junk in front of any file. The tags met on the way are
/// passed over, whatever their pictures hold. The stream is left anywhere.
bool HoldsOtherFormat(CStreamWrapper stream, std::uint64_t from);

/// The same, after the ID3v2 tags at the start of the stream.
bool HoldsOtherFormat(CStreamWrapper stream);

}  // namespace kvds
