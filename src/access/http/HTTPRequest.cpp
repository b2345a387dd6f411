#include "access/http/HTTPRequest.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "foundation/FileTime.h"
#include "foundation/uri/UrlEscaping.h"

namespace kvds {
namespace {

constexpr DWORD TimeoutMilliseconds = 10'000;

constexpr int MaxRedirects = 20;
constexpr long PermanentRedirect = 308;
constexpr long RedirectStatuses[] = {HTTP_STATUS_MOVED, HTTP_STATUS_REDIRECT, HTTP_STATUS_REDIRECT_METHOD,
                                     HTTP_STATUS_REDIRECT_KEEP_VERB, PermanentRedirect};

constexpr std::pair<KVDSHttpFlags, DWORD> RequestFlags[] = {
    {HttpReload, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE},
    {HttpNoAuthentication, INTERNET_FLAG_NO_AUTH},
    {HttpKeepConnection, INTERNET_FLAG_KEEP_CONNECTION},
};

template <class Value>
bool QueryOption(HINTERNET handle, DWORD option, Value& value) {
    DWORD size = sizeof value;
    return WinInet().InternetQueryOptionW(handle, option, &value, &size);
}

template <class Value>
void SetOption(HINTERNET handle, DWORD option, Value value) {
    WinInet().InternetSetOptionW(handle, option, &value, sizeof value);
}

void SetTimeouts(HINTERNET handle) {
    SetOption(handle, INTERNET_OPTION_CONNECT_TIMEOUT, TimeoutMilliseconds);
    SetOption(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, TimeoutMilliseconds);
}

/// Runs a query that is given a buffer and its size in bytes, and once more when it asks for a larger one.
/// The rest of the buffer is returned too, as NULs: the queries do not agree on how they count a text.
std::optional<std::wstring> QueryIntoBuffer(auto query) {
    DWORD size = 4096;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::wstring buffer(size, L'\0');
        size *= sizeof(wchar_t);
        if (query(buffer.data(), &size)) return buffer;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    }
    return std::nullopt;
}

/// More than any station sends, and little enough to read a byte at a time.
constexpr std::size_t MaxBodyHeaders = 16384;

bool IsSecure(const CUri& uri) {
    return EqualsIgnoreCase(uri.GetScheme(), L"https");
}

/// Moves the URI to the location, which may be relative to it.
HRESULT Redirect(CUriHolder& uri, const std::wstring& location) {
    // Raw, because a signed address must reach its server as it was written.
    CUriHolder next = CombineUri(uri.get(), location.substr(0, location.find(L'#')).c_str(), true);
    if (!next || !(IsSecure(*next) || EqualsIgnoreCase(next->GetScheme(), L"http"))) {
        return HRESULT_FROM_WIN32(ERROR_HTTP_REDIRECT_FAILED);
    }
    if (IsSecure(*uri) && !IsSecure(*next)) return HRESULT_FROM_WIN32(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR);
    uri = std::move(next);
    return S_OK;
}

}  // namespace

bool IsSameServer(const CUri& first, const CUri& second) {
    return EqualsIgnoreCase(first.GetScheme(), second.GetScheme()) &&
           EqualsIgnoreCase(first.GetAuthority(), second.GetAuthority());
}

std::wstring GetRequestTarget(const CUri& uri) {
    return uri.GetPath().empty() ? L'/' + uri.GetQuery() : uri.GetPathAndQuery();
}

HRESULT HTTPRequest::Send(const CUri& uri, const std::wstring& login, const wchar_t* userAgent,
                          std::span<const HTTPHeader> headers, long flags) {
    if (!WinInet().module) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    if (INTERNET_VERSION_INFO version{}; QueryOption(nullptr, INTERNET_OPTION_VERSION, version)) {
        log_.Info(__LINE__, L"WinInet version is %d.%d", version.dwMajorVersion, version.dwMinorVersion);
    }

    RETURN_IF_FAILED(OpenSession(userAgent, flags));
    CUriHolder target = CUri::Clone(&uri);
    for (int redirects = 0; redirects <= MaxRedirects; ++redirects) {
        // A login goes to no other server than the one that it was given for.
        const bool keepsLogin = target->GetUserInfo().empty() && IsSameServer(*target, uri);
        const std::wstring& targetLogin = keepsLogin ? login : target->GetUserInfo();
        RETURN_IF_FAILED(SendOnce(*target, targetLogin, headers, flags));
        const auto location = FindRedirect();
        if (!location || (flags & HttpNoRedirect)) {
            answeringLogin_ = targetLogin;
            answering_ = std::move(target);
            return S_OK;
        }
        RETURN_IF_FAILED(Redirect(target, *location));
    }
    return HRESULT_FROM_WIN32(ERROR_HTTP_REDIRECT_FAILED);
}

HRESULT HTTPRequest::SendOnce(const CUri& uri, const std::wstring& userInfo, std::span<const HTTPHeader> headers,
                              long flags) {
    request_.reset();
    RETURN_IF_FAILED(OpenConnection(uri, userInfo));
    RETURN_IF_FAILED(OpenRequest(uri, flags));
    for (const HTTPHeader& header : headers) RETURN_IF_FAILED(AddHeader(header));
    if (!WinInet().HttpSendRequestW(request_.get(), nullptr, 0, nullptr, 0)) return Fail(__LINE__, L"HttpSendRequest");
    // Wine takes a server that hangs up without a word for one that has answered, with no status line at all.
    if (GetStatusCode() == 0) {
        SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return Fail(__LINE__, L"HttpSendRequest");
    }
    return S_OK;
}

std::optional<std::wstring> HTTPRequest::FindRedirect() const {
    return std::ranges::count(RedirectStatuses, GetStatusCode()) > 0 ? QueryText(HTTP_QUERY_LOCATION) : std::nullopt;
}

HRESULT HTTPRequest::OpenSession(const wchar_t* userAgent, long flags) {
    // Chosen at opening: Wine refuses to change a session's proxy afterwards, and would so use it unasked.
    const DWORD access = flags & HttpDirect ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PRECONFIG;
    session_.reset(WinInet().InternetOpenW(userAgent, access, nullptr, nullptr, 0));
    if (!session_) return Fail(__LINE__, L"InternetOpen");
    SetTimeouts(session_.get());
    return S_OK;
}

HRESULT HTTPRequest::OpenConnection(const CUri& uri, const std::wstring& userInfo) {
    std::wstring user = userInfo;
    std::wstring password;
    SplitAtFirst(user.c_str(), L":", user, password);
    user = UnescapeUrl(user.c_str());
    password = UnescapeUrl(password.c_str());
    // Digest authentication puts the user name in a header as it is.
    if (!FitsInHeader(user) || !std::in_range<INTERNET_PORT>(uri.GetPort())) return E_INVALIDARG;

    connection_.reset(WinInet().InternetConnectW(session_.get(), uri.GetHost().c_str(),
                                                 static_cast<INTERNET_PORT>(uri.GetPort()), user.c_str(),
                                                 password.c_str(), INTERNET_SERVICE_HTTP, 0, 0));
    return connection_ ? S_OK : Fail(__LINE__, L"InternetConnect");
}

HRESULT HTTPRequest::OpenRequest(const CUri& uri, long flags) {
    const wchar_t* acceptedTypes[] = {L"application/*", L"text/*", L"audio/*", L"video/*", L"image/*", L"*/*", nullptr};
    DWORD requestFlags = INTERNET_FLAG_NO_AUTO_REDIRECT | (IsSecure(uri) ? INTERNET_FLAG_SECURE : 0);
    for (const auto& [flag, effect] : RequestFlags) {
        if (flags & flag) requestFlags |= effect;
    }

    request_.reset(WinInet().HttpOpenRequestW(connection_.get(), flags & HttpHeadRequest ? L"HEAD" : L"GET",
                                              GetRequestTarget(uri).c_str(), L"HTTP/1.1", nullptr, acceptedTypes,
                                              requestFlags, 0));
    if (!request_) return Fail(__LINE__, L"HttpOpenRequest");
    SetTimeouts(request_.get());  // Under Wine a request does not inherit the session's.
    return S_OK;
}

HRESULT HTTPRequest::AddHeader(const HTTPHeader& header) const {
    const std::wstring line = header.name + L": " + header.value + L"\r\n";
    const bool isAdded = WinInet().HttpAddRequestHeadersW(request_.get(), line.c_str(), static_cast<DWORD>(line.size()),
                                                          HTTP_ADDREQ_FLAG_ADD);
    // To WinInet an empty value means no such header, which is no reason to give the request up.
    return isAdded || header.value.empty() ? S_OK : ResultFromLastError();
}

HRESULT HTTPRequest::Fail(long line, const wchar_t* function) const {
    const DWORD error = GetLastError();
    const HRESULT result = ResultFromLastError();
    log_.Error(line, L"::%s() failed with error code 0x%x (%s)", function, error,
               GetWinInetErrorText(error, log_).c_str());
    return result;
}

bool HTTPRequest::Receive(void* buffer, DWORD count, DWORD& received) {
    if (unread_.empty()) return WinInet().InternetReadFile(request_.get(), buffer, count, &received);
    received = static_cast<DWORD>(std::min<std::size_t>(count, unread_.size()));
    std::copy_n(unread_.begin(), received, static_cast<char*>(buffer));
    unread_.erase(0, received);
    return true;
}

std::optional<std::wstring> HTTPRequest::QueryText(DWORD what) const {
    auto text = QueryIntoBuffer([&](void* buffer, DWORD* size) {
        return WinInet().HttpQueryInfoW(request_.get(), what, buffer, size, nullptr);
    });
    if (text) text->erase(text->find_last_not_of(L'\0') + 1);
    return text;
}

std::optional<ULONGLONG> HTTPRequest::QueryTime(DWORD what) const {
    SYSTEMTIME time{};
    DWORD size = sizeof time;
    FILETIME ticks{};
    const bool isRead =
        WinInet().HttpQueryInfoW(request_.get(), what | HTTP_QUERY_FLAG_SYSTEMTIME, &time, &size, nullptr);
    return isRead && SystemTimeToFileTime(&time, &ticks) ? std::optional(ToTicks(ticks)) : std::nullopt;
}

void HTTPRequest::TakeHeadersFromBody(std::wstring& rawHeaders) {
    // Wine turns "ICY 200 OK" into "HTTP/1.0 200 OK" and reads no further. What follows is taken for headers only
    // when it reads as nothing else, and else stays the body's.
    if (rawHeaders.find(L'\0') != rawHeaders.npos) return;

    std::string lines;
    for (std::string line;;) {
        char byte = 0;
        DWORD received = 0;
        if (!WinInet().InternetReadFile(request_.get(), &byte, 1, &received) || received == 0) break;
        unread_ += byte;
        if (unread_.size() > MaxBodyHeaders) break;
        if (byte != '\n') {
            line += byte;
            continue;
        }
        if (std::erase(line, '\r'); line.empty()) {
            if (lines.empty()) break;
            unread_.clear();
            rawHeaders += L'\0' + WidenBytes(lines);
            return;
        }
        const std::size_t colon = line.find(':');
        const auto isNameChar = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        };
        if (colon == 0 || colon == line.npos || !std::all_of(line.begin(), line.begin() + colon, isNameChar)) break;
        lines += std::exchange(line, {}) + '\0';
    }
}

long HTTPRequest::GetStatusCode() const {
    constexpr DWORD What = HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER;
    DWORD code = 0;
    DWORD size = sizeof code;
    return WinInet().HttpQueryInfoW(request_.get(), What, &code, &size, nullptr) ? code : 0;
}

std::wstring HTTPRequest::GetHttpVersion() const {
    HTTP_VERSION_INFO version{};
    if (!QueryOption(request_.get(), INTERNET_OPTION_HTTP_VERSION, version)) return {};
    return Format(L"%d.%d", version.dwMajorVersion, version.dwMinorVersion);
}

std::wstring HTTPRequest::GetEffectiveUrl() const {
    const auto url = QueryIntoBuffer([&](void* buffer, DWORD* size) {
        return WinInet().InternetQueryOptionW(request_.get(), INTERNET_OPTION_URL, buffer, size);
    });
    return url ? url->c_str() : L"";
}

}  // namespace kvds
