#include "foundation/com/Registry.h"

#include <shlwapi.h>

#include "foundation/com/Handles.h"

namespace kvds {

std::wstring GuidToText(REFGUID guid) {
    wchar_t text[std::size(L"{00000000-0000-0000-0000-000000000000}")]{};
    StringFromGUID2(guid, text, static_cast<int>(std::size(text)));
    return text;
}

HRESULT SetRegistryText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = SHSetValueW(root, key.c_str(), name, REG_SZ, text.c_str(), size);
    return HRESULT_FROM_WIN32(status);
}

std::optional<std::wstring> GetRegistryText(HKEY root, const std::wstring& key, const wchar_t* name,
                                            DWORD* storedType) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return std::nullopt;
    const UniqueRegistryKey owner(opened);

    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(opened, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    const LSTATUS status = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    if (storedType) *storedType = type;
    return text.c_str();
}

HRESULT DeleteRegistryTree(HKEY root, const std::wstring& key) {
    if (key.empty()) return E_INVALIDARG;
    const LSTATUS status = SHDeleteKeyW(root, key.c_str());
    return status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
}

}  // namespace kvds
