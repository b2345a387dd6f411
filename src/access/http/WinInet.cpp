#include "access/http/WinInet.h"

#include "foundation/com/Handles.h"

namespace kvds {
namespace {

WinInetApi Load() {
    WinInetApi api;
    UniqueModule library(LoadLibraryW(L"wininet.dll"));
    if (!library) return {};

#define KVDS_BIND(name) \
    if (!BindExport(library.get(), #name, api.name)) return {};
    KVDS_WININET_FUNCTIONS(KVDS_BIND)
#undef KVDS_BIND

    api.module = library.release();
    return api;
}

}  // namespace

const WinInetApi& WinInet() {
    static const WinInetApi api = Load();
    return api;
}

std::wstring GetWinInetErrorText(DWORD error, const HTTPLog& log) {
    constexpr DWORD Flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                            FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM;
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(Flags, WinInet().module, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const UniqueResource<wchar_t*, LocalFree> owner(text);
    if (length > 0) return {text, length};

    log.Warning(__LINE__, L"Could not retrieve error message for error code 0x%x", error);
    return {};
}

}  // namespace kvds
