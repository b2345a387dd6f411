#pragma once

#include <cstdint>
#include <vector>

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// Empty unless all the bytes are there. It allocates them first, so the caller must have bounded their count.
inline std::vector<std::uint8_t> ReadBytesAt(CStreamWrapper& stream, std::uint64_t position, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (!stream.SeekTo(position) || stream.Read(bytes.data(), std::ssize(bytes)) != std::ssize(bytes)) bytes.clear();
    return bytes;
}

}  // namespace kvds
