// The static thread library of MinGW imports GetTickCount64, which Windows XP lacks. Defining the import's pointer here
// keeps that import out of every binary.

#include <windows.h>

#include <atomic>

namespace {

/// Right as long as it is called at least once in the 49 days that the 32-bit count takes to wrap.
ULONGLONG WINAPI TickCount64() {
    static std::atomic<ULONGLONG> latest;
    ULONGLONG known = latest;
    const ULONGLONG now = known + (GetTickCount() - static_cast<DWORD>(known));
    while (known < now && !latest.compare_exchange_weak(known, now)) {
    }
    return now;
}

}  // namespace

#ifndef _WIN64
decltype(&TickCount64) tickCount64Import asm("__imp__GetTickCount64@0") = TickCount64;
#else
decltype(&TickCount64) tickCount64Import asm("__imp_GetTickCount64") = TickCount64;
#endif
