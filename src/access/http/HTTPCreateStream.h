#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// A source that makes a new HTTP stream for each call, from any apartment. It answers IKVDSLowLevelCreateStream too.
///
/// Its streams read ahead through a buffer, provided that the buffer holds a byte and a whole chunk.
HRESULT CreateHTTPCreateStream(BSTR url, long readChunk, long bufferSize, BSTR userAgent,
                               IKVCFHttpHeaders* requestHeaders, long flags, IKVDSCreateStream** source);

HRESULT CreateDefaultHTTPCreateStream(BSTR url, IKVDSCreateStream** source);

}  // namespace kvds
