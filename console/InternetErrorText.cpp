/*
 * Turns an HRESULT that wraps a WinInet error into text for the user. InternetErrorText first
 * checks that the code lies in WinInet's range, then asks the message table in wininet.dll, and
 * falls back on OwnTexts when that gives nothing. An empty string means that the code is of
 * another family or that neither source knows it.
 */
#include "InternetErrorText.h"

#include <wininet.h>

#include <algorithm>
#include <utility>

#include "foundation/FirstFieldOf.h"
#include "foundation/com/Handles.h"

namespace kvds::console {
namespace {

/// WinInet keeps the Win32 codes from INTERNET_ERROR_BASE up to this one.
constexpr DWORD LastInternetError = 12287;

/// Failures that users meet and that a message table may not name, as Wine's names none of these.
constexpr std::pair<DWORD, const wchar_t*> OwnTexts[] = {
    {ERROR_INTERNET_CONNECTION_RESET, L"The server reset the connection."},
    {ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR, L"A secure address redirected the request to one that is not secure."},
    {ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED, L"The server asks for a certificate of the client."},
    {ERROR_INTERNET_INVALID_CA, L"The server's certificate comes from no trusted authority."},
    {ERROR_INTERNET_SEC_CERT_ERRORS, L"The server's certificate has errors."},
    {ERROR_INTERNET_SEC_CERT_NO_REV, L"Whether the server's certificate has been revoked cannot be told."},
    {ERROR_INTERNET_SEC_CERT_REV_FAILED, L"The check whether the server's certificate has been revoked failed."},
    {ERROR_HTTP_INVALID_SERVER_RESPONSE, L"The server's answer cannot be understood."},
    {ERROR_HTTP_REDIRECT_FAILED, L"The server's redirects cannot be followed to an answer."},
    {ERROR_INTERNET_SECURITY_CHANNEL_ERROR, L"No secure connection can be made with the server."},
    {ERROR_INTERNET_DISCONNECTED, L"The computer is not connected to a network."},
    {ERROR_INTERNET_SERVER_UNREACHABLE, L"The server cannot be reached."},
    {ERROR_INTERNET_PROXY_SERVER_UNREACHABLE, L"The proxy server cannot be reached."},
    {ERROR_INTERNET_SEC_INVALID_CERT, L"The server's certificate is not valid."},
    {ERROR_INTERNET_SEC_CERT_REVOKED, L"The server's certificate has been revoked."},
};

// Empty when the DLL cannot be loaded, when the table lacks the code or when the text is nothing
// but line breaks; each of these leads the caller to OwnTexts.
std::wstring MessageTableText(DWORD error) {
    // Only its resources are read, so none of its code runs.
    const UniqueModule winInet(LoadLibraryExW(L"wininet.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!winInet) return {};
    wchar_t* text = nullptr;
    // IGNORE_INSERTS leaves placeholders such as %1 as they are, for there are no arguments to
    // fill them. With ALLOCATE_BUFFER the function allocates the text itself and writes its
    // address through the cast pointer.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_HMODULE,
                       winInet.get(), error, LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // LocalFree is the release that FormatMessageW's buffer needs; after a failure text is still
    // null.
    const UniqueResource<wchar_t*, LocalFree> owner(text);
    if (length == 0) return {};

    std::wstring message(text, length);
    message.erase(message.find_last_not_of(L"\r\n") + 1);  // Texts of a message table end with a line break.
    return message;
}

}  // namespace

std::wstring InternetErrorText(HRESULT code) {
    const DWORD error = HRESULT_CODE(code);
    // Wrapping the low 16 bits again must give the same code. 0x80072EE7 holds 12007 and passes;
    // 0x80042EE7 holds it too, but with another facility, and is refused.
    if (code != HRESULT_FROM_WIN32(error) || error < INTERNET_ERROR_BASE || error > LastInternetError) return {};
    if (std::wstring text = MessageTableText(error); !text.empty()) return text;
    const auto row = std::ranges::find(OwnTexts, error, FirstFieldOf);
    return row != std::end(OwnTexts) ? row->second : L"";
}

}  // namespace kvds::console
