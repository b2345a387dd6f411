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

/// The rules, each built from those before it.
struct CUriGrammarDefinition {
    // Characters.

    static inline const auto alpha = AnyOf("a-zA-Z");
    static inline const auto digit = AnyOf("0-9");
    static inline const auto alphanum = AnyOf("a-zA-Z0-9");
    static inline const auto hex = AnyOf("0-9A-Fa-f");
    static inline const auto unreserved = AnyOf("-a-zA-Z0-9$_.+!*'(), {}|\\^~[]`");
    static inline const auto reserved = AnyOf(";/?:@&=");
    static inline const auto high = AnyOf("\x80-\xFF");
    static inline const auto uchar = unreserved | ('%' >> hex >> hex) | high;
    static inline const auto xchar = uchar | reserved;

    // Path, query and fragment.

    static inline const auto fragment = Keep(&Result::fragment, '#' >> *xchar);
    static inline const auto query = Keep(&Result::query, '?' >> *xchar);
    static inline const auto segment = +(uchar | AnyOf(";:|@&="));
    static inline const auto segments = *Push(-segment >> '/') >> -Push(segment);
    static inline const auto rootedPath = Push(lit('/')) >> segments;
    static inline const auto pathAndQuery =
        Keep(&Result::pathAndQuery, (Keep(&Result::path, rootedPath) >> -query) | query);
    static inline const auto pathPart = (pathAndQuery >> -fragment) | fragment;

    // Authority.

    static inline const auto labelRest = *(alphanum | (+lit('-') >> alphanum));
    static inline const auto domainLabel = alphanum >> labelRest;
    static inline const auto hostName = (+(domainLabel >> '.') >> alpha >> labelRest) | domainLabel;
    static inline const auto octet = x3::repeat(1, 3)[digit];
    static inline const auto ipv4Host = octet >> '.' >> octet >> '.' >> octet >> '.' >> octet;
    static inline const auto ipv6Reference = '[' >> +(AnyOf(":.") | hex) >> ']';
    static inline const auto host = Keep(&Result::host, (ipv4Host >> Set(&Result::hostKind, HostKind::IPv4)) |
                                                            (ipv6Reference >> Set(&Result::hostKind, HostKind::IPv6)) |
                                                            (hostName >> Set(&Result::hostKind, HostKind::Name)));
    // A number beyond the port's own type does not match, so that it is never read as no port at all.
    static inline const auto port =
        x3::uint_parser<int>()[([](auto& context) { ResultOf(context).port = x3::_attr(context); })];
    static inline const auto user = +(uchar | AnyOf(";?&="));
    static inline const auto userInfo = Keep(&Result::userInfo, user >> -(':' >> user)) >> '@' >>
                                        Set(&Result::hasUserInfo, true);

    // Whole URIs.

    static inline const auto scheme = Keep(&Result::scheme, alpha >> +(alphanum | AnyOf("-+.")));
    static inline const auto genericUri = scheme >> ':' >> -lit("//") >> -userInfo >>
                                          ((host >> -(':' >> port) >> -pathPart) | pathPart);
    static inline const auto filePath = Keep(&Result::path, Push(alpha >> AnyOf(":|")) >> -rootedPath);
    static inline const auto fileUri = Keep(&Result::scheme, lit("file")) >> ":///" >>
                                       Keep(&Result::pathAndQuery, filePath >> -query) >> -fragment >>
                                       Set(&Result::hostKind, HostKind::Drive);
    static inline const auto uri = fileUri | genericUri;
};

}  // namespace

std::optional<CUriParseResult> CUriGrammar::Parse(std::string_view text) {
    Result result;
    const char* position = text.data();
    const char* const end = position + text.size();
    const auto grammar = x3::with<Result>(result)[CUriGrammarDefinition::uri];
    if (!x3::parse(position, end, grammar) || position != end) return std::nullopt;
    return result;
}

}  // namespace kvds
