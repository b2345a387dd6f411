#pragma once

#include <optional>
#include <string>

#include "foundation/com/Result.h"

namespace kvds {

/// The form that the registry uses: upper case, in braces.
std::wstring GuidToText(REFGUID guid);

/// Creates the key when it is missing. A NULL name is the key's default value.
HRESULT SetRegistryText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text);

/// Nothing when the value is missing or is not a text. Variables in it are not expanded.
std::optional<std::wstring> GetRegistryText(HKEY root, const std::wstring& key, const wchar_t* name,
                                            DWORD* storedType = nullptr);

/// Removes the key with all below it; succeeds when there is no such key.
HRESULT DeleteRegistryTree(HKEY root, const std::wstring& key);

}  // namespace kvds
