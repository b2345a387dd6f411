#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/streams/StreamWrapper.h"

// These allocate before they read, so the caller must have bounded the count.
namespace kvds {

/// The next bytes of the stream: fewer at its end, none when it fails.
inline std::vector<std::uint8_t> ReadUpTo(CStreamWrapper& stream, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(stream.Read(bytes.data(), count), 0)));
    return bytes;
}

/// Empty unless all the bytes are there.
inline std::vector<std::uint8_t> ReadBytesAt(CStreamWrapper& stream, std::uint64_t position, std::size_t count) {
    if (!stream.SeekTo(position)) return {};
    std::vector<std::uint8_t> bytes = ReadUpTo(stream, count);
    if (bytes.size() != count) bytes.clear();
    return bytes;
}

}  // namespace kvds
