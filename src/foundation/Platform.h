/*
 * Compares the running system's platform id with a given one; a failed version query counts as no
 * match.
 */
#pragma once

#include <windows.h>

namespace kvds {

inline bool IsPlatformId(DWORD platformId) {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExW(&version) && version.dwPlatformId == platformId;
}

inline bool IsWin9x() {
    return IsPlatformId(VER_PLATFORM_WIN32_WINDOWS);
}

}  // namespace kvds
