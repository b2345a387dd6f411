#pragma once

#include <string>

#include "foundation/com/Result.h"

namespace kvds {

/// A root such as "C:\" keeps its backslash.
void RemoveTrailingBackslash(std::wstring& path);

/// The full path of a folder, without a trailing backslash unless it is a root. E_INVALIDARG for what is no path, and
/// ERROR_PATH_NOT_FOUND when there is no such folder.
HRESULT ResolveFolderPath(const wchar_t* path, std::wstring& folder);

/// Fails with ERROR_FILENAME_EXCED_RANGE when the result is too long for the system.
HRESULT AppendToPath(const std::wstring& folder, std::wstring_view name, std::wstring& path);

/// The path of an entry of a folder that ResolveFolderPath has given. E_INVALIDARG unless the id is one plain element,
/// so that it can name nothing but that entry.
HRESULT GetChildPath(const std::wstring& folder, std::wstring_view childId, std::wstring& path);

}  // namespace kvds
