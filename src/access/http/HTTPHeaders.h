#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/com/Com.h"

// The text of HTTP headers, in both directions.
namespace kvds {

struct HTTPHeader {
    std::wstring name;
    std::wstring value;
};

/// What a Content-Range header says, as far as it can be read: "bytes 100-999/1000".
struct ContentRange {
    /// It has the unit and a total, though that may be "*".
    bool isInBytes = false;
    /// "bytes */1000": the body is no part of the resource.
    bool isUnsatisfied = false;
    /// "bytes 0-99/*": the server does not know the total now.
    bool isTotalUnknown = false;
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
    std::optional<std::int64_t> total;
};

/// Without the spaces, and only those, at both ends.
std::wstring_view TrimSpaces(std::wstring_view text);

/// Nothing unless the text is a decimal number, without a sign, that fits.
std::optional<std::int64_t> ParseByteCount(std::wstring_view text);
ContentRange ParseContentRange(std::wstring_view text);

/// False for a text that would end its header early, and so could begin another.
bool FitsInHeader(std::wstring_view text);

/// The headers of a request for the bytes from `first` to `last`, in the order in which they are sent. `extra` may be
/// NULL. E_INVALIDARG when a text does not fit in a header.
HRESULT CollectRequestHeaders(std::wstring_view userAgent, IKVCFHttpHeaders* extra, std::int64_t first,
                              std::int64_t last, std::vector<HTTPHeader>& headers);

/// The value of the first header of that name. In a response's headers the names are in capitals.
std::optional<std::wstring> FindHeader(IKVCFHttpHeaders* headers, std::wstring_view name);

/// A framework collection, with the names in capitals, of a response's lines, each of which ends with a NUL.
HRESULT CreateResponseHeaders(std::wstring_view rawHeaders, IKVCFHttpHeaderBuilder** headers);

}  // namespace kvds
