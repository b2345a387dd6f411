#include "foundation/uri/Uri.h"

#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <span>

#include "foundation/com/Bstr.h"
#include "foundation/text/Text.h"
#include "foundation/uri/IPv4Address.h"
#include "foundation/uri/UriGrammar.h"
#include "foundation/uri/UrlEscaping.h"

namespace kvds {
namespace {

/// The longest URL that the system handles, with its NUL.
constexpr DWORD UrlCapacity = 2084;

constexpr std::pair<const wchar_t*, int> DefaultPorts[] = {
    {L"ftp", 21}, {L"http", 80}, {L"https", 443}, {L"mailto", 25}, {L"gopher", 70}, {L"news", 119}, {L"nntp", 119},
};

/// The shell's URL functions take every character for one byte, so they are given the UTF-8 form.
std::wstring AsUtf8Bytes(std::wstring_view text) {
    return WidenBytes(ToUtf8(text));
}

/// Runs one of the shell's URL functions, which is given a buffer and its capacity. On failure the text stays.
HRESULT Rewrite(std::wstring& text, auto function) {
    wchar_t buffer[UrlCapacity];
    DWORD length = UrlCapacity;
    const HRESULT result = function(buffer, &length);
    if (SUCCEEDED(result)) text = buffer;
    return result;
}

/// What those functions answer when the buffer is too small.
constexpr HRESULT DoesNotFit = E_POINTER;

/// Turns "file:///C|//a" into "file:///C:/a".
void RepairFileUrl(std::wstring& url) {
    constexpr std::size_t RootSlash = 7;
    constexpr std::size_t DriveColon = 9;
    if (url.size() <= DriveColon || !StartsWithIgnoreCase(url, L"file://")) return;
    if (url[DriveColon] == L'|') url[DriveColon] = L':';
    const auto areSlashes = [](wchar_t first, wchar_t second) { return first == L'/' && second == L'/'; };
    url.erase(std::unique(url.begin() + RootSlash, url.end(), areSlashes), url.end());
}

std::optional<std::wstring> Normalize(const wchar_t* text, bool raw) {
    std::wstring url = text;
    if (url.size() >= UrlCapacity) return std::nullopt;

    const auto fromPath = [&](wchar_t* buffer, DWORD* length) {
        return UrlCreateFromPathW(AsUtf8Bytes(url).c_str(), buffer, length, 0);
    };
    const auto canonicalize = [&](wchar_t* buffer, DWORD* length) {
        return UrlCanonicalizeW(url.c_str(), buffer, length, 0);
    };
    if (!PathIsURLW(text) && Rewrite(url, fromPath) == DoesNotFit) return std::nullopt;
    if (Rewrite(url, canonicalize) == DoesNotFit) return std::nullopt;

    RepairFileUrl(url);
    return raw ? url : EscapeUrl(url.c_str(), true);
}

/// Whether the text starts with a drive, as "C:" does, or with a server, as "\\server" does.
bool IsFullPath(std::wstring_view text) {
    return text.starts_with(L"\\\\") || (text.size() > 1 && text[1] == L':');
}

/// The drive or the share of a file URL, without a closing slash.
std::wstring RootOf(const CUri& file) {
    const std::wstring& text = file.GetText();
    const std::size_t hostEnd = text.find(L'/', std::wstring_view(L"file://").size());
    return text.substr(0, hostEnd != text.npos ? text.find(L'/', hostEnd + 1) : hostEnd);
}

/// A reference in the one form that every shell reads alike.
std::wstring PrepareReference(const CUri& base, std::wstring reference, bool raw) {
    std::replace(reference.begin(), std::ranges::find(reference, L'?'), L'\\', L'/');
    if (base.IsFile() && reference.starts_with(L'/')) {
        reference.insert(0, reference.starts_with(L"//") ? L"file:" : RootOf(base));
    }
    if (!raw) return EscapeUrl(reference.c_str(), true);

    // The shell would pass bytes beyond ASCII through, and parsing would then encode each of them a second time.
    std::string bytes;
    for (const unsigned char byte : ToUtf8(reference)) {
        bytes += byte < 0x80 ? std::string(1, static_cast<char>(byte)) : PercentEncodeByte(byte);
    }
    return WidenBytes(bytes);
}

}  // namespace

CUriHolder CUri::Clone(const CUri* source) {
    return source ? std::make_unique<CUri>(*source) : nullptr;
}

const wchar_t* CUri::GetSegment(int index) const {
    return index >= 0 && index < GetSegmentCount() ? segments_[index].c_str() : nullptr;
}

std::wstring CUri::ComposeLeftPart(UriLevel level) const {
    const bool isOpaque = UrlIsOpaqueW(text_.c_str());
    const std::wstring scheme = scheme_ + (isOpaque ? L":" : L"://");
    const std::wstring root = scheme + (userInfo_.empty() ? L"" : userInfo_ + L'@') + authority_;
    switch (level) {
    case UriLevel::Scheme: return scheme;
    case UriLevel::Authority: return authority_.empty() || isOpaque ? L"" : root;
    case UriLevel::Path: return root + path_;
    default: return {};
    }
}

std::wstring CUri::MakeRelative(const CUri& target) const {
    if (scheme_ != target.scheme_ || hostKind_ != target.hostKind_ || authority_ != target.authority_ ||
        segments_.empty() || target.segments_.empty()) {
        return target.text_;
    }
    // The query and the fragment are part of what a reference names.
    if (segments_.front() != target.segments_.front()) return target.pathAndQuery_ + target.fragment_;

    // A document's name is not a level to climb out of.
    const auto folders = std::span(segments_).first(segments_.size() - !segments_.back().ends_with(L'/'));
    auto [own, other] = std::ranges::mismatch(folders, target.segments_);
    std::wstring reference;
    for (; own != folders.end(); ++own) reference += L"../";
    for (; other != target.segments_.end(); ++other) reference += *other;
    return reference + target.query_ + target.fragment_;
}

bool CUri::Parse(const wchar_t* text, bool raw) {
    isRaw_ = raw;
    auto normalized = IsEmpty(text) ? std::nullopt : Normalize(text, raw);
    if (!normalized) return false;
    text_ = std::move(*normalized);

    const std::string bytes = ToUtf8(text_);
    const auto parts = CUriGrammar::Parse(bytes);
    if (!parts) return false;

    scheme_ = FromUtf8(parts->scheme);
    if (parts->hasUserInfo) userInfo_ = FromUtf8(parts->userInfo);
    host_ = FromUtf8(parts->host);
    hostKind_ = parts->hostKind;
    port_ = std::max(parts->port, -1);
    path_ = FromUtf8(parts->path);
    pathAndQuery_ = FromUtf8(parts->pathAndQuery);
    query_ = FromUtf8(parts->query);
    fragment_ = FromUtf8(parts->fragment);
    segments_.reserve(parts->segments.size());
    for (const std::string_view segment : parts->segments) segments_.push_back(FromUtf8(segment));
    SettlePort();

    isFile_ = UrlIsW(text_.c_str(), URLIS_FILEURL);
    if (isFile_) return FindLocalPath();
    localPath_ = path_;
    isLocalHost_ =
        hostKind_ == HostKind::IPv4 ? CIPv4Address(host_).IsLoopback() : EqualsIgnoreCase(host_, L"localhost");
    return true;
}

bool CUri::FindLocalPath() {
    // An escaped NUL would end the path early, and so name another file.
    if (text_.find(L"%00") != std::wstring::npos) return false;

    std::wstring bytes;
    const auto fromUrl = [&](wchar_t* buffer, DWORD* length) {
        return PathCreateFromUrlW(AsUtf8Bytes(text_).c_str(), buffer, length, 0);
    };
    if (Rewrite(bytes, fromUrl) == DoesNotFit) return false;
    localPath_ = FromUtf8(NarrowChars(bytes));
    isUnc_ = PathIsUNCW(localPath_.c_str());
    return localPath_.size() < MAX_PATH;
}

void CUri::SettlePort() {
    int defaultPort = -1;
    for (const auto& [scheme, port] : DefaultPorts) {
        if (EqualsIgnoreCase(scheme, scheme_)) defaultPort = port;
    }
    if (port_ < 0) port_ = defaultPort;
    isDefaultPort_ = port_ == defaultPort;
    authority_ = isDefaultPort_ ? host_ : host_ + L':' + std::to_wstring(port_);
}

CUriHolder CreateUri(const wchar_t* text, bool raw) {
    auto uri = std::make_unique<CUri>();
    return uri->Parse(text, raw) ? std::move(uri) : nullptr;
}

CUriHolder CombineUri(const CUri* base, const wchar_t* relative, bool raw) {
    if (!base || IsEmpty(relative)) return CUri::Clone(base);
    if (IsFullPath(relative)) return CreateUri(relative, raw);

    const std::wstring reference = PrepareReference(*base, relative, raw);
    if (reference.size() >= UrlCapacity) return nullptr;

    std::wstring combined;
    const auto combine = [&](wchar_t* buffer, DWORD* length) {
        return UrlCombineW(base->GetText().c_str(), reference.c_str(), buffer, length, URL_DONT_SIMPLIFY);
    };
    return SUCCEEDED(Rewrite(combined, combine)) ? CreateUri(combined.c_str(), raw) : nullptr;
}

}  // namespace kvds
