#pragma once

#include <vector>

#include "foundation/streams/ByteReader.h"

namespace kvds::test {

/// Packs as a drive hands them over.
inline std::vector<std::uint8_t> CdTextResponse(ByteSpan packs) {
    std::vector<std::uint8_t> response(4 + packs.size());
    response[0] = static_cast<std::uint8_t>((packs.size() + 2) >> 8);
    response[1] = static_cast<std::uint8_t>(packs.size() + 2);
    std::copy(packs.begin(), packs.end(), response.begin() + 4);
    return response;
}

}  // namespace kvds::test
