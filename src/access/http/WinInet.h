#pragma once

#include <windows.h>
#include <wininet.h>

#include <memory>
#include <string>

#include "access/http/HTTPLog.h"

namespace kvds {

#define KVDS_WININET_FUNCTIONS(X) \
    X(HttpAddRequestHeadersW)     \
    X(HttpOpenRequestW)           \
    X(HttpQueryInfoW)             \
    X(HttpSendRequestW)           \
    X(InternetCloseHandle)        \
    X(InternetConnectW)           \
    X(InternetOpenW)              \
    X(InternetQueryOptionW)       \
    X(InternetReadFile)           \
    X(InternetSetOptionW)

struct WinInetApi {
    /// NULL, like the functions, on a system that lacks the library.
    HMODULE module = nullptr;

#define KVDS_DECLARE(name) decltype(&::name) name = nullptr;
    KVDS_WININET_FUNCTIONS(KVDS_DECLARE)
#undef KVDS_DECLARE
};

/// Loads the library on first use. It stays loaded, since its threads and its pool of connections outlive our handles.
const WinInetApi& WinInet();

struct InternetHandleCloser {
    void operator()(HINTERNET handle) const { WinInet().InternetCloseHandle(handle); }
};

using UniqueInternetHandle = std::unique_ptr<void, InternetHandleCloser>;

/// Empty, with a warning in the log, when the error has no text.
std::wstring GetWinInetErrorText(DWORD error, const HTTPLog& log);

}  // namespace kvds
