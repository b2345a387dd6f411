#pragma once

#include <optional>

#include "metadata/mpeg/MpegBitSource.h"

// The headers of MPEG-1 and MPEG-2 video: ISO/IEC 11172-2 and 13818-2.
namespace kvds {

/// A sequence header, with the extension that makes it MPEG-2.
struct MpegVideoInfo {
    int width = 0;
    int height = 0;
    int aspectRatioCode = 0;
    int frameRateCode = 0;
    int frameRateExtensionN = 0;
    int frameRateExtensionD = 0;
    /// MPEG-1 knows no interlacing.
    bool isProgressive = true;
    bool isMpeg2 = false;
    /// False when a bit that must be 1 is not.
    bool hasMarkerBits = true;
};

/// Reads on to the first sequence header and past it. Nothing when the source holds no whole one.
std::optional<MpegVideoInfo> ParseVideoSequenceHeader(CMpegBitSource& source);

/// Reads on to the next group of pictures and past its header. False when there is none, or its marker bit is wrong.
bool SkipGroupOfPicturesHeader(CMpegBitSource& source);

}  // namespace kvds
