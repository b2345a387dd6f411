/*
 * Turns a URI into the one location under which an object is filed, and answers questions about
 * such locations. The constructor of ObjectName picks the form by the URI's prefix; file and tree
 * URIs both end in ToLocation, which makes their spelling uniform. A kvdsisid URI yields only a
 * number, and any other URI that gives no path is kept whole behind a colon. The functions at the
 * end rely on that first character to tell what lies in the tree.
 */
#include "framework/indexstore/ObjectName.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "foundation/text/Text.h"

namespace kvds::framework {
namespace {

constexpr std::wstring_view IdPrefix = L"kvdsisid://";
constexpr std::wstring_view TreeScheme = L"kvdsis:";
constexpr std::wstring_view TreeRoot = L"kvdsis://user";
constexpr std::wstring_view FileScheme = L"file:";
constexpr std::string_view Separators = "/\\";
constexpr char OutsideTree = ':';

bool IsSeparator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

bool RemovePrefix(std::wstring_view& text, std::wstring_view prefix) {
    const bool found = StartsWithIgnoreCase(text, prefix);
    if (found) text.remove_prefix(prefix.size());
    return found;
}

std::size_t RemoveSeparators(std::wstring_view& text) {
    const std::size_t count = std::ranges::find_if_not(text, IsSeparator) - text.begin();
    text.remove_prefix(count);
    return count;
}

// Accepts C: and C:\a but not C:a or CD:\a. The bar is another spelling of the colon in file URLs.
bool StartsWithDrive(std::wstring_view path) {
    if (path.size() < 2 || (path.size() > 2 && !IsSeparator(path[2]))) return false;
    const bool isLetter = (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    return isLetter && (path[1] == L':' || path[1] == L'|');
}

/// An escaped NUL stays escaped, since no name can hold one.
std::string Unescape(std::wstring_view text) {
    // Escapes stand for UTF-8 bytes, so the text is converted first: %C3%A4 becomes the two bytes
    // of one letter.
    const std::string escaped = ToUtf8(text);
    std::string bytes;
    bytes.reserve(escaped.size());
    for (const char *next = escaped.data(), *const end = next + escaped.size(); next != end;) {
        unsigned char byte = 0;
        // Both digits must be hexadecimal, else the percent sign stays: %20 gives a space, while
        // %2x and a final %2 are kept.
        const bool isEscape =
            *next == '%' && end - next > 2 && std::from_chars(next + 1, next + 3, byte, 16).ptr == next + 3 && byte;
        bytes += isEscape ? static_cast<char>(byte) : *next;
        next += isEscape ? 3 : 1;
    }
    return bytes;
}

/// A drive is written in upper case and a server in lower case. Other names keep theirs, as some volumes tell them
/// apart by it.
std::string NormalizeRoot(std::string_view name) {
    // The name holds no separator, so only a bare drive matches here: c| becomes C:.
    if (StartsWithDrive(WidenBytes(name))) return {static_cast<char>(name[0] & ~('a' - 'A')), ':'};
    std::string server(name);
    std::ranges::transform(name, server.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return server;
}

/// The path begins with its drive or server, out of which ".." does not lead.
std::string ToLocation(std::string_view path) {
    std::string location;
    location.reserve(path.size() + 1);
    while (!path.empty()) {
        const std::string_view name = path.substr(0, path.find_first_of(Separators));
        path.remove_prefix(std::min(name.size() + 1, path.size()));
        if (name == "..") {
            // Cuts off the last name, so /C:/a becomes /C:. A last separator at 0 belongs to the
            // drive or server, which stays.
            const std::size_t last = location.rfind(LocationSeparator);
            if (last != 0 && last != std::string::npos) location.resize(last);
        } else if (!name.empty() && name != ".") {
            location += LocationSeparator;
            // A length of 1 means that the location is only the separator just added, so this name
            // is the drive or server.
            location += location.size() == 1 ? NormalizeRoot(name) : name;
        }
    }
    return location;
}

std::optional<std::string> LocationOfFileUrl(std::wstring_view rest) {
    // A server follows two slashes, or an empty host and two more.
    const std::size_t slashes = RemoveSeparators(rest);
    if (std::wstring_view local = rest; RemovePrefix(local, L"localhost/") && StartsWithDrive(local)) rest = local;
    if (slashes != 2 && slashes < 4 && !StartsWithDrive(rest)) return std::nullopt;
    return ToLocation(Unescape(rest));
}

std::optional<std::string> LocationOfFile(std::wstring_view uri) {
    if (RemovePrefix(uri, FileScheme)) return LocationOfFileUrl(uri);
    // A plain path is not unescaped, since a percent sign is an ordinary character in a file name.
    if (StartsWithDrive(uri) || uri.starts_with(LR"(\\)")) return ToLocation(ToUtf8(uri));
    return std::nullopt;
}

std::int64_t ParseId(std::wstring_view text) {
    if (text.ends_with(L'/')) text.remove_suffix(1);
    const std::string digits = ToUtf8(text);
    const char* const end = digits.data() + digits.size();
    std::int64_t id = 0;
    // Text after the digits gives 0, and so does a number too large for 64 bits, as from_chars
    // then leaves id unchanged.
    return std::from_chars(digits.data(), end, id).ptr == end ? id : 0;
}

}  // namespace

ObjectName::ObjectName(std::wstring_view uri) {
    std::wstring_view rest = uri;
    if (RemovePrefix(rest, IdPrefix)) {
        form = Id;
        id = ParseId(rest);
    } else if (StartsWithIgnoreCase(uri, TreeScheme)) {
        form = TreeEntry;
        const bool isOurs = RemovePrefix(rest, TreeRoot) && (rest.empty() || IsSeparator(rest.front()));
        location = isOurs ? ToLocation(Unescape(rest)) : OutsideTree + ToUtf8(uri);
    } else {
        location = LocationOfFile(uri).value_or("");
        if (location.empty()) location = OutsideTree + ToUtf8(uri);
    }
}

bool IsInTree(std::string_view location) {
    return !location.starts_with(OutsideTree);
}

bool IsAtOrBelow(std::string_view location, std::string_view folder) {
    if (!location.starts_with(folder)) return false;
    // The separator keeps /C:/Music2 from counting as below /C:/Music. Below the empty root lies
    // the whole tree, and a location outside the tree holds only itself.
    return location.size() == folder.size() || (IsInTree(folder) && location[folder.size()] == LocationSeparator);
}

std::string_view LastNameOf(std::string_view location) {
    // Without the colon, a URI that has no slash is returned whole: rfind gives npos, and npos + 1
    // is 0. The result points into the argument.
    if (!IsInTree(location)) location.remove_prefix(1);
    return location.substr(location.rfind(LocationSeparator) + 1);
}

}  // namespace kvds::framework
