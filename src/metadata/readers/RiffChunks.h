#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// Where the chunks of a RIFF file begin, after "RIFF", its size and the form type.
inline constexpr std::uint64_t FirstRiffChunk = 12;

/// The data of one chunk of a RIFF file.
struct RiffChunk {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

/// The first chunk of that id among those at the top of a RIFF file, behind chunks whose data lies whole within the
/// file. Its own data is as long as its size says, and runs to the end of the file where the size is all ones.
std::optional<RiffChunk> FindRiffChunk(CStreamWrapper& stream, std::string_view id, std::uint64_t fileSize);

}  // namespace kvds
