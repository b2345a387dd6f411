#include "metadata/mpeg/VideoHeaders.h"

namespace kvds {
namespace {

constexpr std::uint32_t SequenceHeaderCode = 0x1B3;
constexpr std::uint32_t ExtensionStartCode = 0x1B5;
constexpr std::uint32_t GroupStartCode = 0x1B8;

bool SkipPast(CMpegBitSource& source, std::uint32_t startCode) {
    if (!SkipBytesUntil(source, [&](std::uint32_t next) { return next == startCode; })) return false;
    source.SkipBits(32);
    return true;
}

void SkipQuantiserMatrix(CMpegBitSource& source) {
    const bool isLoaded = source.ReadBits(1);
    if (isLoaded) source.SkipBits(BytesToBits(64));
}

void ReadSequenceExtension(CMpegBitSource& source, MpegVideoInfo& video) {
    video.isMpeg2 = true;
    source.SkipBits(32 + 4 + 8);  // start code, extension id, profile and level
    video.isProgressive = source.ReadBits(1);
    source.SkipBits(2);  // chroma format
    video.width |= source.ReadBits(2) << 12;
    video.height |= source.ReadBits(2) << 12;
    source.SkipBits(12);  // bit rate
    video.hasMarkerBits &= source.ReadBits(1);
    source.SkipBits(8 + 1);  // buffer size, low delay
    video.frameRateExtensionN = source.ReadBits(2);
    video.frameRateExtensionD = source.ReadBits(5);
}

}  // namespace

std::optional<MpegVideoInfo> ParseVideoSequenceHeader(CMpegBitSource& source) {
    if (!SkipPast(source, SequenceHeaderCode)) return std::nullopt;

    MpegVideoInfo video;
    video.width = source.ReadBits(12);
    video.height = source.ReadBits(12);
    video.aspectRatioCode = source.ReadBits(4);
    video.frameRateCode = source.ReadBits(4);
    source.SkipBits(18);  // bit rate
    video.hasMarkerBits = source.ReadBits(1);
    source.SkipBits(10 + 1);  // buffer size, constrained parameters
    SkipQuantiserMatrix(source);
    SkipQuantiserMatrix(source);
    if (source.IsAtEnd()) return std::nullopt;
    if (FindNextStartCode(source) != ExtensionStartCode) return video;

    ReadSequenceExtension(source, video);
    return source.IsAtEnd() ? std::nullopt : std::optional(video);
}

bool SkipGroupOfPicturesHeader(CMpegBitSource& source) {
    if (!SkipPast(source, GroupStartCode)) return false;
    source.SkipBits(1 + 5 + 6);  // drop frame, hours, minutes
    const bool hasMarkerBit = source.ReadBits(1);
    source.SkipBits(6 + 6 + 1 + 1);  // seconds, pictures, closed group, broken link
    return hasMarkerBit;
}

}  // namespace kvds
