/*
 * Measures this process from inside: resident memory, open handles and the files that the library
 * opens. To count files, CountOpenedFiles puts CountingCreateFile into the library's import table
 * in place of CreateFileW, runs the work and puts the real address back. The counter is shared by
 * the whole process and starts from 0 at each count.
 */
#include "ProcessProbes.h"

#include "Bench.h"

// Needs <windows.h> before it.
#include <psapi.h>

namespace kvds::bench {
namespace {

int openedFiles = 0;

HANDLE WINAPI CountingCreateFile(LPCWSTR path, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                                 DWORD disposition, DWORD flags, HANDLE model) {
    ++openedFiles;
    // This call goes through the benchmark's own imports, which Redirect leaves alone, so it does
    // not come back here.
    return CreateFileW(path, access, sharing, security, disposition, flags, model);
}

/// Replaces a function in the library's table of imported addresses.
void Redirect(const void* from, const void* to) {
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(L"KVDataServices.dll"));
    Require(base);
    const auto* const headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    auto* const first = reinterpret_cast<const void**>(base + table.VirtualAddress);
    auto* const last = first + table.Size / sizeof *first;
    auto* const entry = std::find(first, last, from);
    DWORD protection = 0;
    // Import tables may be read-only, so the page is made writable before the entry changes.
    Require(entry != last && VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection));
    *entry = to;
}

}  // namespace

double ResidentMebibytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    // A working set of 0 counts as no answer, for it would hide any growth.
    Require(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) && counters.WorkingSetSize > 0);
    return static_cast<double>(counters.WorkingSetSize) / (1 << 20);
}

// Wine has no count to give, but handles are small multiples of 4 and can be tried one by one.
int OpenHandleCount() {
    constexpr ULONG_PTR Limit = 0x4000;
    int count = 0;
    // Tries 4, 8 and so on up to 0x3FFC; the call fails for values that are not open handles.
    for (ULONG_PTR value = 4; value < Limit; value += 4) {
        if (DWORD flags = 0; GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

int CountOpenedFiles(const std::function<void()>& work) {
    const auto real = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "CreateFileW"));
    const auto counting = reinterpret_cast<const void*>(CountingCreateFile);
    openedFiles = 0;
    Redirect(real, counting);
    work();
    Redirect(counting, real);
    return openedFiles;
}

}  // namespace kvds::bench
