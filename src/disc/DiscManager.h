#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace kvds {

/// The object through which the product's disc-manager library drives an optical drive. Its operations are C functions
/// that take the manager first and return 0 for success.
struct DiscManager {
    void (*const* operations)();
};

/// The places in DiscManager::operations of those whose meaning this library knows.
namespace ManagerSlot {
inline constexpr unsigned GetState = 0;
inline constexpr unsigned GetDriveLetter = 4;
inline constexpr unsigned OpenDrive = 6;
inline constexpr unsigned ReadSectors = 22;
inline constexpr unsigned ReadToc = 24;
inline constexpr unsigned GetFingerprint = 29;
inline constexpr unsigned GetCapacity = 39;
inline constexpr unsigned GetDiscInfo = 42;
inline constexpr unsigned GetSessionInfo = 44;
inline constexpr unsigned GetTrackInfo = 45;
}  // namespace ManagerSlot

template <class... Arguments>
int CallManager(DiscManager& manager, unsigned slot, Arguments... arguments) {
    return reinterpret_cast<int (*)(DiscManager*, Arguments...)>(manager.operations[slot])(&manager, arguments...);
}

/// Must come before any other operation on a drive.
inline int OpenDrive(DiscManager& manager, char letter) {
    return CallManager(manager, ManagerSlot::OpenDrive, letter);
}

struct DiscManagerDeleter {
    HMODULE library = nullptr;
    void operator()(DiscManager* manager) const;
};

using UniqueDiscManager = std::unique_ptr<DiscManager, DiscManagerDeleter>;

/// The library's file name on this family of Windows.
const char* DiscManagerFileName();

/// The folder of the product's DVD components, which lies beside the shared "Lib" folder; empty when that is not set.
/// The setting is read once in a process.
const std::wstring& GetDiscManagerFolder();

/// The library in that folder; without one its bare file name, for the system to search.
std::wstring GetDiscManagerPath();

/// False for a null library too.
bool CanDestroyDiscManager(HMODULE library);

/// Null when the library is null or makes none. The library must stay loaded until the manager is gone.
UniqueDiscManager CreateDiscManager(HMODULE library);

}  // namespace kvds
