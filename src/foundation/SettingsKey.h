#pragma once

#include <shlwapi.h>

#include <memory>
#include <string>

#include "foundation/com/Handles.h"

namespace kvds {

/// A key of settings in the registry, where the user's value hides the machine's.
class CSettingsKey {
public:
    /// The flags are SHREGSET_ values.
    CSettingsKey(const wchar_t* path, REGSAM access, DWORD flags);

    /// NULL when the key can be neither opened nor created.
    static std::unique_ptr<CSettingsKey> Open(const wchar_t* path, REGSAM access, DWORD flags);

    std::wstring GetFullPath(const wchar_t* subKey) const;

    /// SHRegGetUSValueW below this key.
    LONG GetValue(const wchar_t* subKey, const wchar_t* valueName, DWORD* type, void* data, DWORD* size,
                  bool ignoreUser, void* defaultData, DWORD defaultSize) const;

    /// The text as stored, unexpanded. The default stands in for a value that is missing, empty or not a text.
    std::wstring GetString(const wchar_t* subKey, const wchar_t* valueName, bool ignoreUser,
                           const wchar_t* defaultText) const;

private:
    UniqueResource<HUSKEY, SHRegCloseUSKey> key_;
    bool isOpen_ = false;  ///< Wine can succeed without giving a handle; values are read by path in any case.
    std::wstring path_;
};

/// The index of "Software\Tarno\Shared" among the product's keys.
inline constexpr int SharedSettingsKey = 5;

/// Empty when the index names none of the product's keys.
std::wstring GetSettingsKeyPath(int index);
std::unique_ptr<CSettingsKey> OpenSettingsKey(int index, REGSAM access, DWORD flags);

}  // namespace kvds
