#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/streams/StreamWrapper.h"

// What programs append to MPEG audio, behind its last frame.
namespace kvds {

/// Begins both the header and the footer of an APE tag.
inline constexpr std::string_view ApeTagMagic = "APETAGEX";
inline constexpr std::size_t ApeTagFooterSize = 32;

/// Where the audio of a stream of `size` bytes ends: in front of the tags at its end, an ID3v1 block, an APE tag, a
/// Lyrics3 tag and an ID3v2.4 tag with a footer, in any order. No tag is taken that would reach in front of
/// `audioStart`. `size` when there are none, or when the stream cannot be read there. The stream is left anywhere.
std::uint64_t FindAudioEnd(CStreamWrapper stream, std::uint64_t size, std::uint64_t audioStart);

}  // namespace kvds
