#pragma once

#include <windows.h>

namespace kvds {

/// What stands for a time that a source does not know.
inline constexpr FILETIME UnknownTime{0xFFFFFFFF, 0xFFFFFFFF};

/// Units of 100 ns since 1601.
constexpr ULONGLONG ToTicks(FILETIME time) {
    return ULONGLONG{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

constexpr FILETIME FromTicks(ULONGLONG ticks) {
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

constexpr bool IsKnown(FILETIME time) {
    return ToTicks(time) != ToTicks(UnknownTime);
}

}  // namespace kvds
