#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "foundation/uri/Uri.h"

namespace kvds {

/// The parts that the grammar found, as views into the text that it parsed.
struct CUriParseResult {
    std::string_view scheme;
    bool hasUserInfo = false;
    std::string_view userInfo;
    std::string_view host;
    HostKind hostKind = HostKind::None;
    int port = -1;
    std::string_view pathAndQuery;
    std::string_view path;
    std::string_view query;
    std::string_view fragment;
    std::vector<std::string_view> segments;
};

/// RFC 2396 with the character classes of RFC 1738, widened for file URLs with a drive, IPv6 references, the space
/// and the bytes of UTF-8. Its rules are constants, so any number of threads may parse at once.
class CUriGrammar {
public:
    /// Nothing unless the whole text matches.
    static std::optional<CUriParseResult> Parse(std::string_view text);
};

}  // namespace kvds
