#include <cstring>
#include <vector>

#include "disc/CdText/CdText.h"

using namespace kvds;

namespace {

/// A mutated pack hardly ever has the right CRC, and would be dropped before it could do harm.
std::vector<std::uint8_t> WithRightCrcs(ByteSpan response) {
    constexpr std::size_t HeaderSize = 4;
    std::vector<std::uint8_t> mended(response.begin(), response.end());
    CdTextPack pack;
    for (std::size_t at = HeaderSize; at + sizeof pack <= mended.size(); at += sizeof pack) {
        std::memcpy(&pack, &mended[at], sizeof pack);
        SetPackCrc(pack);
        std::memcpy(&mended[at], &pack, sizeof pack);
    }
    return mended;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CCdText text;
    text.Parse({data, size}, false);

    const std::vector<std::uint8_t> response = WithRightCrcs({data, size});
    for (const bool japanese : {false, true}) {
        if (!text.Parse(response, japanese)) continue;
        const auto copy = text.Clone();
        copy->SetOptions({.doubleByte = japanese});
        copy->BuildPacks();
    }
    return 0;
}
