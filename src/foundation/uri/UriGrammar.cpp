#include "foundation/uri/UriGrammar.h"

#include <boost/spirit/home/x3.hpp>

namespace kvds {
namespace {

namespace x3 = boost::spirit::x3;
using Result = CUriParseResult;
using x3::lit;

// Actions. They are not undone when an enclosing rule fails later.

Result& ResultOf(const auto& context) {
    return x3::get<Result>(context);
}

std::string_view MatchOf(const auto& context) {
    return {x3::_attr(context).begin(), x3::_attr(context).end()};
}

/// Keeps the text that the parser matched.
auto Keep(std::string_view Result::*part, auto parser) {
    return x3::omit[x3::raw[parser][([part](auto& context) { ResultOf(context).*part = MatchOf(context); })]];
}

/// Adds the text that the parser matched to the segments.
auto Push(auto parser) {
    return x3::omit[x3::raw[parser][([](auto& context) { ResultOf(context).segments.push_back(MatchOf(context)); })]];
}

template <class Part>
auto Set(Part Result::*part, Part value) {
    return x3::eps[([=](auto& context) { ResultOf(context).*part = value; })];
}

template <std::size_t Size>
auto AnyOf(const char (&characters)[Size]) {
    return x3::omit[x3::char_(characters)];
}

// Characters.

const auto alpha = AnyOf("a-zA-Z");
const auto digit = AnyOf("0-9");
const auto alphanum = AnyOf("a-zA-Z0-9");
const auto hex = AnyOf("0-9A-Fa-f");
const auto unreserved = AnyOf("-a-zA-Z0-9$_.+!*'(), {}|\\^~[]`");
const auto reserved = AnyOf(";/?:@&=");
const auto high = AnyOf("\x80-\xFF");
const auto uchar = unreserved | ('%' >> hex >> hex) | high;
const auto xchar = uchar | reserved;

// Path, query and fragment.

const auto fragment = Keep(&Result::fragment, '#' >> *xchar);
const auto query = Keep(&Result::query, '?' >> *xchar);
const auto segment = +(uchar | AnyOf(";:|@&="));
const auto segments = *Push(-segment >> '/') >> -Push(segment);
const auto rootedPath = Push(lit('/')) >> segments;
const auto pathAndQuery = Keep(&Result::pathAndQuery, (Keep(&Result::path, rootedPath) >> -query) | query);
const auto pathPart = (pathAndQuery >> -fragment) | fragment;

// Authority.

const auto labelRest = *(alphanum | (+lit('-') >> alphanum));
const auto domainLabel = alphanum >> labelRest;
const auto hostName = (+(domainLabel >> '.') >> alpha >> labelRest) | domainLabel;
const auto octet = x3::repeat(1, 3)[digit];
const auto ipv4Host = octet >> '.' >> octet >> '.' >> octet >> '.' >> octet;
const auto ipv6Reference = '[' >> +(AnyOf(":.") | hex) >> ']';
const auto host = Keep(&Result::host, (ipv4Host >> Set(&Result::hostKind, HostKind::IPv4)) |
                                          (ipv6Reference >> Set(&Result::hostKind, HostKind::IPv6)) |
                                          (hostName >> Set(&Result::hostKind, HostKind::Name)));
const auto port = x3::uint32[([](auto& context) { ResultOf(context).port = static_cast<int>(x3::_attr(context)); })];
const auto user = +(uchar | AnyOf(";?&="));
const auto userInfo = Keep(&Result::userInfo, user >> -(':' >> user)) >> '@' >> Set(&Result::hasUserInfo, true);

// Whole URIs.

const auto scheme = Keep(&Result::scheme, alpha >> +(alphanum | AnyOf("-+.")));
const auto genericUri = scheme >> ':' >> -lit("//") >> -userInfo >> ((host >> -(':' >> port) >> -pathPart) | pathPart);
const auto filePath = Keep(&Result::path, Push(alpha >> AnyOf(":|")) >> -rootedPath);
const auto fileUri = Keep(&Result::scheme, lit("file")) >> ":///" >> Keep(&Result::pathAndQuery, filePath >> -query) >>
                     -fragment >> Set(&Result::hostKind, HostKind::Drive);
const auto uri = fileUri | genericUri;

}  // namespace

std::optional<CUriParseResult> CUriGrammar::Parse(std::string_view text) {
    Result result;
    const char* position = text.data();
    const char* const end = position + text.size();
    if (!x3::parse(position, end, x3::with<Result>(result)[uri]) || position != end) return std::nullopt;
    return result;
}

}  // namespace kvds
