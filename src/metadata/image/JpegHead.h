#pragma once

#include "foundation/streams/StreamWrapper.h"
#include "metadata/image/ExifBlock.h"

namespace kvds {

/// What the segments before a JPEG file's picture data tell.
struct JpegHead {
    /// Where the first EXIF segment lies, or else where one belongs.
    std::uint64_t exifStart = 0;
    std::uint64_t exifEnd = 0;
    /// Nothing when the segment is damaged.
    std::optional<ExifBlock> exif = ExifBlock();
    unsigned exifSegments = 0;
    /// Width times height.
    std::uint64_t pixels = 0;
    bool reachesPicture = false;
    bool hasStrayBytes = false;

    /// With a second EXIF segment the block may go on there, and then cannot be appended to.
    bool IsEditable() const { return reachesPicture && !hasStrayBytes && exif && exifSegments <= 1; }
};

/// Nothing when the stream holds no JPEG file.
std::optional<JpegHead> ReadJpegHead(CStreamWrapper stream);

/// Nothing when the block is too large for a segment.
std::optional<std::vector<std::uint8_t>> MakeExifSegment(ByteSpan block);

}  // namespace kvds
