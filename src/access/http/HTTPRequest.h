#pragma once

#include <span>

#include "access/http/HTTPHeaders.h"
#include "access/http/WinInet.h"
#include "foundation/uri/Uri.h"

namespace kvds {

/// One request through WinInet, with a session and a connection of its own, and the answer to it. Every call blocks.
class HTTPRequest {
public:
    /// The log must outlive the request.
    explicit HTTPRequest(const HTTPLog& log) : log_(log) {}

    /// Succeeds when an answer has come, whatever its status. The login is the user information that goes to the
    /// URI's server, and the flags are KVDSHttpFlags.
    ///
    /// Redirects are followed here, since not every WinInet gives up on a circle or refuses to leave TLS.
    HRESULT Send(const CUri& uri, const std::wstring& login, const wchar_t* userAgent,
                 std::span<const HTTPHeader> headers, long flags);
    // Where the answer came from, after the redirects, and the login that went there. Valid after a successful Send.
    const CUri& GetAnsweringUri() const { return *answering_; }
    const std::wstring& GetAnsweringLogin() const { return answeringLogin_; }

    /// The next bytes of the body; none at its end.
    bool Receive(void* buffer, DWORD count, DWORD& received);

    /// `what` is one of HTTP_QUERY_*.
    std::optional<std::wstring> QueryText(DWORD what) const;
    /// The time that a header of dates gives, as a FILETIME, when WinInet can read it.
    std::optional<ULONGLONG> QueryTime(DWORD what) const;
    /// Adds to the raw headers those of a SHOUTcast server, which Wine leaves at the start of the body, and takes
    /// them from there, so that the body is the resource's alone. The lines of both end with a NUL.
    void TakeHeadersFromBody(std::wstring& rawHeaders);
    /// 0 when there is none.
    long GetStatusCode() const;
    // These two are empty when WinInet does not tell.
    std::wstring GetHttpVersion() const;
    std::wstring GetEffectiveUrl() const;

private:
    HRESULT SendOnce(const CUri& uri, const std::wstring& userInfo, std::span<const HTTPHeader> headers, long flags);
    /// Where the answer sends the client, if it does.
    std::optional<std::wstring> FindRedirect() const;

    HRESULT OpenSession(const wchar_t* userAgent, long flags);
    HRESULT OpenConnection(const CUri& uri, const std::wstring& userInfo);
    HRESULT OpenRequest(const CUri& uri, long flags);
    HRESULT AddHeader(const HTTPHeader& header) const;

    /// Logs the thread's last error, and returns it.
    HRESULT Fail(long line, const wchar_t* function) const;

    const HTTPLog& log_;
    UniqueInternetHandle session_;
    UniqueInternetHandle connection_;
    UniqueInternetHandle request_;
    CUriHolder answering_;
    std::wstring answeringLogin_;
    /// Bytes of the body that have been looked at, and are still to be received.
    std::string unread_;
};

/// Whether scheme, host and port are the same.
bool IsSameServer(const CUri& first, const CUri& second);

/// What a request for the URI names: its path, which is never empty, and its query.
std::wstring GetRequestTarget(const CUri& uri);

}  // namespace kvds
