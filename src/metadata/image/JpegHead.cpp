/*
 * Walks the segments of a JPEG stream up to its first scan, noting where EXIF data lies or
 * belongs, the largest frame, and bytes that fit no segment. The range from exifStart to exifEnd
 * is what the output of MakeExifSegment replaces; it is empty while there is no EXIF segment.
 */
#include "metadata/image/JpegHead.h"

#include <algorithm>

#include "foundation/streams/ReadBytes.h"

namespace kvds {
namespace {

// ITU-T T.81, table B.1.
constexpr std::uint8_t MarkerPrefix = 0xFF;
constexpr std::uint8_t FirstStartOfFrame = 0xC0;
constexpr std::uint8_t HuffmanTables = 0xC4;
constexpr std::uint8_t ArithmeticConditioning = 0xCC;
constexpr std::uint8_t FirstRestart = 0xD0;
constexpr std::uint8_t StartOfImage = 0xD8;
constexpr std::uint8_t StartOfScan = 0xDA;
constexpr std::uint8_t App0 = 0xE0;
constexpr std::uint8_t App1 = 0xE1;

constexpr std::size_t MarkerSize = 2;
/// A segment's length counts itself, but not the marker.
constexpr std::size_t LengthSize = 2;
constexpr std::size_t MaxLength = 0xFFFF;
constexpr std::string_view ExifSignature{"Exif\0\0", 6};
constexpr std::size_t ExifPreambleSize = MarkerSize + LengthSize + ExifSignature.size();

/// The search for the next marker gives up after so many bytes in all.
constexpr unsigned MaxSkippedBytes = 4096;

// Leaves out 0xD0 to 0xD9, the restart, start and end markers, which stand alone without a length,
// and also everything below 0xC0.
constexpr bool HasLength(std::uint8_t marker) {
    return (marker >= FirstStartOfFrame && marker < FirstRestart) || (marker >= StartOfScan && marker != MarkerPrefix);
}

// Tests no lower bound, so the marker must have passed HasLength first.
constexpr bool IsStartOfFrame(std::uint8_t marker) {
    return marker < FirstRestart && marker != HuffmanTables && marker != ArithmeticConditioning;
}

/// Some cameras put another value in the signature's second zero.
bool StartsExif(ByteReader content) {
    return content.Text(ExifSignature.size()).starts_with(ExifSignature.substr(0, ExifSignature.size() - 1));
}

std::uint64_t CountPixels(ByteReader frameHeader) {
    frameHeader.Skip(1);  // precision
    // Held in 64 bits, because 65,535 times 65,535 would overflow an int.
    const std::uint64_t height = frameHeader.U16BE();
    return height * frameHeader.U16BE();
}

}  // namespace

std::optional<JpegHead> ReadJpegHead(CStreamWrapper stream) {
    if (ReadBytesAt(stream, 0, MarkerSize) != std::vector{MarkerPrefix, StartOfImage}) return std::nullopt;

    JpegHead head{.exifStart = MarkerSize, .exifEnd = MarkerSize};
    std::uint64_t position = MarkerSize;
    for (unsigned skipped = 0; !head.reachesPicture && skipped < MaxSkippedBytes;) {
        const auto preamble = ReadBytesAt(stream, position, ExifPreambleSize);
        if (preamble.empty()) break;
        ByteReader in(preamble);
        const bool hasPrefix = in.U8() == MarkerPrefix;
        const std::uint8_t marker = in.U8();
        const std::size_t size = MarkerSize + in.U16BE();
        if (!hasPrefix || !HasLength(marker) || size < MarkerSize + LengthSize) {
            // The search moves on by one byte: in FF FF E1 the first FF is skipped as fill, then
            // FF E1 is read as a marker. Fill counts towards the limit, but not as stray.
            const bool isFillByte = hasPrefix && marker == MarkerPrefix;
            head.hasStrayBytes |= !isFillByte;
            ++position;
            ++skipped;
            continue;
        }

        // The increment stands last in the condition, so that it counts EXIF segments only. A
        // second one raises the count but leaves the first one's range and block alone.
        if (marker == App1 && size >= ExifPreambleSize && StartsExif(in) && head.exifSegments++ == 0) {
            head.exifStart = position;
            head.exifEnd = position + size;
            head.exif = ExifBlock::Parse(ReadBytesAt(stream, position + ExifPreambleSize, size - ExifPreambleSize));
        } else if (marker == App0 && head.exifSegments == 0 && head.exifStart == position) {
            // Only an unbroken run from the start moves the place: a segment of length 16 at
            // offset 2 has size 18 and moves it to 20.
            head.exifStart = head.exifEnd = position + size;  // JFIF segments must stay the first.
        } else if (IsStartOfFrame(marker)) {
            head.pixels = std::max(head.pixels, CountPixels(in));
        }
        head.reachesPicture = marker == StartOfScan;
        position += size;
    }
    return head;
}

std::optional<std::vector<std::uint8_t>> MakeExifSegment(ByteSpan block) {
    const std::size_t length = LengthSize + ExifSignature.size() + block.size();
    // The length takes in 8 bytes besides the block, so a block may have 65,527 bytes at most.
    if (length > MaxLength) return std::nullopt;
    std::vector<std::uint8_t> segment{MarkerPrefix, App1, HIBYTE(length), LOBYTE(length)};
    std::ranges::copy(ExifSignature, std::back_inserter(segment));
    std::ranges::copy(block, std::back_inserter(segment));
    return segment;
}

}  // namespace kvds
