#include "access/local/LocalPaths.h"

#include <shlwapi.h>

#include "foundation/com/Bstr.h"

namespace kvds {
namespace {

/// Separators, the mark of a drive or stream, and wildcards; the file system takes the last three for wildcards too.
constexpr std::wstring_view NotInAnElement = L"\\/:*?<>\"";

/// Empty when the text is no path.
std::wstring FullPathOf(const wchar_t* path) {
    wchar_t full[MAX_PATH];
    const DWORD length = IsEmpty(path) ? 0 : GetFullPathNameW(path, MAX_PATH, full, nullptr);
    return {full, length < MAX_PATH ? length : 0};
}

bool IsFolder(const wchar_t* path) {
    // A drive counts even while it holds no disc.
    if (PathIsRootW(path) && GetDriveTypeW(path) > DRIVE_NO_ROOT_DIR) return true;
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void RemoveTrailingBackslash(std::wstring& path) {
    if (path.ends_with(L'\\') && !PathIsRootW(path.c_str())) path.pop_back();
}

HRESULT ResolveFolderPath(const wchar_t* path, std::wstring& folder) {
    folder = FullPathOf(path);
    if (folder.empty()) return E_INVALIDARG;
    RemoveTrailingBackslash(folder);
    return IsFolder(folder.c_str()) ? S_OK : HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

HRESULT AppendToPath(const std::wstring& folder, std::wstring_view name, std::wstring& path) {
    path = folder;
    if (!path.ends_with(L'\\')) path += L'\\';
    path += name;
    return path.size() < MAX_PATH ? S_OK : HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
}

HRESULT GetChildPath(const std::wstring& folder, std::wstring_view childId, std::wstring& path) {
    if (childId.find_first_of(NotInAnElement) != childId.npos) return E_INVALIDARG;
    RETURN_IF_FAILED(AppendToPath(folder, childId, path));
    // The system rewrites "..", device names and trailing dots or spaces into the path of something else.
    return FullPathOf(path.c_str()) == path ? S_OK : E_INVALIDARG;
}

}  // namespace kvds
