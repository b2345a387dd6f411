#pragma once

#include <objidl.h>

#include "mp4/MP4File.h"

namespace kvds {

/// Parameters with which the MP4 library reads the stream, in its metadata mode and no other. The open file holds a
/// reference to the stream.
MP4OpenParams Mp4ParamsForStream(IStream* stream);

}  // namespace kvds
