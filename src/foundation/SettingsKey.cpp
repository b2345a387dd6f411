/*
 * Opens settings keys through the shell's SHReg functions and reads values below them. The
 * constructor opens or creates the key and then stores its path with a closing backslash, to which
 * GetFullPath appends subkeys. Reads go by that full path and not by the handle. The product's own
 * keys are reached by their index in a table.
 */
#include "foundation/SettingsKey.h"

#include "foundation/com/Bstr.h"

namespace kvds {
namespace {

// Callers pass positions in this table, such as 5 for SharedSettingsKey, so a row inserted before
// others would redirect them.
constexpr const wchar_t* KeyPaths[] = {
    LR"(Software\Tarno\Keva Orla)",
    LR"(Software\Tarno\Keva Orla\Plugins)",
    LR"(Software\Tarno\Keva Orla\MediaLibrary)",
    LR"(Software\Tarno\Keva Orla\MediaServer)",
    LR"(Software\Tarno\Keva Orla\MediaBrowser)",
    LR"(Software\Tarno\Shared)",
    LR"(Software\Tarno\Shared\RemoteCtrl)",
    LR"(Software\Tarno\\KevaLurra)",
    LR"(Software\Tarno\Shared\Search)",
    LR"(Software\Tarno\)",
};

}  // namespace

CSettingsKey::CSettingsKey(const wchar_t* path, REGSAM access, DWORD flags) : path_(NullToEmpty(path)) {
    HUSKEY key = nullptr;
    isOpen_ = SHRegCreateUSKeyW(path_.c_str(), access, nullptr, &key, flags) == ERROR_SUCCESS;
    if (isOpen_) key_.reset(key);
    if (!path_.ends_with(L'\\')) path_ += L'\\';
}

std::unique_ptr<CSettingsKey> CSettingsKey::Open(const wchar_t* path, REGSAM access, DWORD flags) {
    auto key = std::make_unique<CSettingsKey>(path, access, flags);
    return key->isOpen_ ? std::move(key) : nullptr;
}

std::wstring CSettingsKey::GetFullPath(const wchar_t* subKey) const {
    return path_ + NullToEmpty(subKey);
}

LONG CSettingsKey::GetValue(const wchar_t* subKey, const wchar_t* valueName, DWORD* type, void* data, DWORD* size,
                            bool ignoreUser, void* defaultData, DWORD defaultSize) const {
    return SHRegGetUSValueW(GetFullPath(subKey).c_str(), valueName, type, data, size, ignoreUser, defaultData,
                            defaultSize);
}

std::wstring CSettingsKey::GetString(const wchar_t* subKey, const wchar_t* valueName, bool ignoreUser,
                                     const wchar_t* defaultText) const {
    // Wine does not tell a value's size beforehand, so there is room for the longest path and a closing NUL.
    constexpr DWORD MaxLength = 32767;
    // The buffer is zeroed and holds one character more than the size passed on, so a text stored
    // without a closing NUL still ends.
    std::wstring buffer(MaxLength + 1, L'\0');
    DWORD type = REG_NONE;
    DWORD size = MaxLength * sizeof(wchar_t);
    if (GetValue(subKey, valueName, &type, buffer.data(), &size, ignoreUser, nullptr, 0) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && buffer.front()) {
        return buffer.c_str();
    }
    return NullToEmpty(defaultText);
}

std::wstring GetSettingsKeyPath(int index) {
    // The ten rows take indexes 0 to 9; -1 and 10 both give an empty path, for which
    // OpenSettingsKey returns null without touching the registry.
    return index >= 0 && index < std::ssize(KeyPaths) ? KeyPaths[index] : L"";
}

std::unique_ptr<CSettingsKey> OpenSettingsKey(int index, REGSAM access, DWORD flags) {
    const std::wstring path = GetSettingsKeyPath(index);
    return path.empty() ? nullptr : CSettingsKey::Open(path.c_str(), access, flags);
}

}  // namespace kvds
