#pragma once

#include "foundation/streams/StreamWrapper.h"
#include "metadata/image/FileReplacement.h"
#include "metadata/image/ImageProperties.h"

namespace kvds {

/// Nothing when the stream holds no JPEG file.
std::optional<ImageProperties> ReadJpegProperties(CStreamWrapper stream);

/// Changes the EXIF segment, or adds one, and copies every other byte: the picture is not compressed again. Refuses a
/// file whose structure is in any doubt.
HRESULT WriteJpegProperties(FileReplacement& file, const CMetaDataSection& section, const CMetaDataKeys& derived);

}  // namespace kvds
