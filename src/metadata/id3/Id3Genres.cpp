/*
 * Translates genres between an index into a fixed list, a text with references in parentheses, and
 * a plain name. A name's position in the table is its index, so entries must keep their places.
 * Reading a text strips or resolves its references and falls back to the text itself where nothing
 * matches. Escaping runs the same parser to learn whether a name would survive being read back.
 */
#include "metadata/id3/Id3Genres.h"

#include <algorithm>
#include <optional>

namespace kvds {
namespace {

// Callers match on these names, so the odd spellings stay.
// clang-format off
constexpr std::wstring_view Id3GenreNames[] = {
    L"Blues", L"Classic Rock", L"Country", L"Dance", L"Disco", L"Funk", L"Grunge", L"Hip-Hop", L"Jazz", L"Metal",
    L"New Age", L"Oldies", L"Other", L"Pop", L"R&B", L"Rap", L"Reggae", L"Rock", L"Techno", L"Industrial",
    L"Alternative", L"Ska", L"Death Metal", L"Pranks", L"Soundtrack", L"Euro-Techno", L"Ambient", L"Trip-Hop",
    L"Vocal", L"Jazz+Funk", L"Fusion", L"Trance", L"Classical", L"Instrumental", L"Acid", L"House", L"Game",
    L"Sound Clip", L"Gospel", L"Noise", L"Alternative Rock", L"Bass", L"Soul", L"Punk", L"Space", L"Meditative",
    L"Instrumental Pop", L"Instrumental Rock", L"Ethnic", L"Gothic", L"Darkwave", L"Techno-Industrial", L"Electronic",
    L"Pop-Folk", L"Eurodance", L"Dream", L"Southern Rock", L"Comedy", L"Cult", L"Gangsta", L"Top 40",
    L"Christian Rap", L"Pop/Funk", L"Jungle", L"Native US", L"Cabaret", L"New Wave", L"Psychadelic", L"Rave",
    L"Showtunes", L"Trailer", L"Lo-Fi", L"Tribal", L"Acid Punk", L"Acid Jazz", L"Polka", L"Retro", L"Musical",
    L"Rock & Roll", L"Hard Rock", L"Folk", L"Folk-Rock", L"National Folk", L"Swing", L"Fast Fusion", L"Bebob",
    L"Latin", L"Revival", L"Celtic", L"Bluegrass", L"Avantgarde", L"Gothic Rock", L"Progressive Rock",
    L"Psychedelic Rock", L"Symphonic Rock", L"Slow Rock", L"Big Band", L"Chorus", L"Easy Listening", L"Acoustic 100",
    L"Humour", L"Speech", L"Chanson", L"Opera", L"Chamber Music", L"Sonata", L"Symphony", L"Booty Bass", L"Primus",
    L"Porn Groove", L"Satire", L"Slow Jam", L"Club", L"Tango", L"Samba", L"Folklore", L"Ballad", L"Power Ballad",
    L"Rhytmic Soul", L"Freestyle", L"Duet", L"Punk Rock", L"Drum Solo", L"Acapella", L"Euro-House", L"Dance Hall",
    L"Goa", L"Drum & Bass", L"Club-House", L"Hardcore", L"Terror", L"Indie", L"BritPop", L"Negerpunk", L"Polsk Punk",
    L"Beat", L"Christian Gangsta", L"Heavy Metal", L"Black Metal", L"Crossover", L"Contemporary C", L"Christian Rock",
    L"Merengue", L"Salsa", L"Thrash Metal", L"Anime", L"JPop", L"SynthPop",
};
// clang-format on
static_assert(std::size(Id3GenreNames) == 148);

/// The number that a text of decimal digits, and nothing else, is.
std::optional<long> ParseIndex(std::wstring_view digits) {
    // The empty text needs its own test, since the search finds no wrong character in it either. A
    // sign or a blank rules a text out, so "-1" and " 17" are no index.
    if (digits.empty() || digits.find_first_not_of(L"0123456789") != digits.npos) return std::nullopt;
    return LeadingNumber(std::wstring(digits));
}

bool IsListed(long index) {
    return index < std::ssize(Id3GenreNames);
}

/// What "(17)" stands for; any other text stands for itself.
std::wstring_view ResolveReference(std::wstring_view reference) {
    const std::optional<long> index = ParseIndex(reference.substr(1, reference.size() - 2));
    // "(255)" gives an empty name, as the list has no entry there, while "(200)" is neither listed
    // nor Id3NoGenre and stays "(200)".
    return index && (IsListed(*index) || *index == Id3NoGenre) ? GetId3GenreName(*index) : reference;
}

}  // namespace

std::wstring_view GetId3GenreName(std::size_t index) {
    return index < std::size(Id3GenreNames) ? Id3GenreNames[index] : std::wstring_view();
}

std::uint8_t FindId3Genre(std::wstring_view name) {
    const auto found = std::ranges::find(Id3GenreNames, name);
    // The cast loses nothing, as the last index is 147.
    return found != std::end(Id3GenreNames) ? static_cast<std::uint8_t>(found - Id3GenreNames) : Id3NoGenre;
}

CWideString ParseId3Genre(std::wstring_view text) {
    // Each round takes one reference off the front: "(17)(18)" loses "(17)", and "(18)", by then
    // the whole text, becomes "Techno". An unclosed parenthesis ends the loop and is kept.
    while (text.size() >= 3 && text.front() == L'(') {
        if (text[1] == L'(') return CWideString(text.substr(1));
        const std::size_t close = text.find(L')');
        if (close == text.npos) break;
        if (close == text.size() - 1) return CWideString(ResolveReference(text));
        // What the parentheses hold does not matter here: "(Live)Indie" becomes "Indie" too.
        text.remove_prefix(close + 1);
    }
    return CWideString(text);
}

CWideString ParseId3Genre(std::wstring_view text, std::uint8_t version) {
    // ID3v2.4 names a genre of the list by its number alone.
    constexpr std::uint8_t BareNumbers = 4;
    const std::optional<long> index = version >= BareNumbers ? ParseIndex(text) : std::nullopt;
    // A number beyond the list, such as "200", goes on to the other overload and comes back
    // unchanged.
    return index && IsListed(*index) ? CWideString(GetId3GenreName(*index)) : ParseId3Genre(text);
}

// A name that the parser would alter gets one more parenthesis in front, which the parser takes
// off again: "(Live) Set" would be read as " Set", so it is stored as "((Live) Set".
CWideString EscapeId3Genre(const CWideString& name) {
    return ParseId3Genre(name) == name ? name : CWideString(L'(' + name);
}

}  // namespace kvds
