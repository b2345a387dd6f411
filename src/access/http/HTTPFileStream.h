#pragma once

#include "foundation/com/Com.h"

namespace kvds {

inline constexpr BstrLiteral DefaultUserAgent = L"Keva Orla/1.5.3.0 (compatible; Keva AG; Keva Orla 1.5.3.0)";

/// A read-only stream over a resource on an HTTP or HTTPS server, which answers IKVDSHttpResponseInfo too.
///
/// Opening makes the first request and succeeds on any status; each seek into the data makes another, and so does
/// reading on past what a request asked for. A NULL user agent stands for the default, the request headers may be
/// NULL, and the flags are KVDSHttpFlags.
HRESULT CreateHTTPFileStream(BSTR url, BSTR userAgent, IKVCFHttpHeaders* requestHeaders, long flags, IStream** stream);

/// The same as a part of `outer`.
HRESULT CreateAggregatedHTTPFileStream(BSTR url, BSTR userAgent, IKVCFHttpHeaders* requestHeaders, long flags,
                                       IUnknown* outer, IUnknown** inner);

}  // namespace kvds
