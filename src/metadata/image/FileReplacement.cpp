#include "metadata/image/FileReplacement.h"

#include <shlwapi.h>

#include "foundation/com/Handles.h"

namespace kvds {
namespace {

HRESULT AsWriteFailure(HRESULT failure) {
    return failure == E_ACCESSDENIED ? failure : E_FAIL;
}

HRESULT LastFailure() {
    return AsWriteFailure(ResultFromLastError());
}

UniqueHandle OpenForWriting(const std::wstring& path) {
    constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    return UniqueHandle(
        NullIfInvalid(CreateFileW(path.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr)));
}

/// A folder may allow the replacement of a file that is itself protected.
HRESULT CheckWritable(const std::wstring& path) {
    return OpenForWriting(path) ? S_OK : LastFailure();
}

HRESULT FlushToDisk(const std::wstring& path) {
    const UniqueHandle file = OpenForWriting(path);
    return file && FlushFileBuffers(file.get()) ? S_OK : LastFailure();
}

}  // namespace

FileReplacement::~FileReplacement() {
    if (!draftPath_.empty()) DeleteFileW(draftPath_.c_str());
}

HRESULT FileReplacement::OpenOriginal() {
    const HRESULT result =
        SHCreateStreamOnFileEx(path_.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, 0, FALSE, nullptr, &original_);
    return SUCCEEDED(result) ? S_OK : AsWriteFailure(result);
}

HRESULT FileReplacement::CreateDraft() {
    return CreateSibling(draftPath_);
}

HRESULT FileReplacement::Commit() {
    RETURN_IF_FAILED(FlushToDisk(draftPath_));
    original_.Reset();
    RETURN_IF_FAILED(CheckWritable(path_));

    // Without a backup, a ReplaceFile that fails half-way has already deleted the original.
    std::wstring backupPath;
    RETURN_IF_FAILED(CreateSibling(backupPath));
    HRESULT result = S_OK;
    if (ReplaceFileW(path_.c_str(), draftPath_.c_str(), backupPath.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        draftPath_.clear();
    } else {
        const DWORD error = GetLastError();
        result = AsWriteFailure(HRESULT_FROM_WIN32(error));
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 || !PathFileExistsW(path_.c_str())) {
            MoveFileW(backupPath.c_str(), path_.c_str());  // Should this fail too, the backup stays.
            return result;
        }
    }
    DeleteFileW(backupPath.c_str());
    return result;
}

/// In the file's own folder, because a move is atomic only within a volume.
HRESULT FileReplacement::CreateSibling(std::wstring& path) const {
    const std::wstring folder = path_.substr(0, path_.find_last_of(L"\\/") + 1);
    wchar_t name[MAX_PATH];
    if (!GetTempFileNameW(folder.c_str(), L"~kv", 0, name)) return LastFailure();
    path = name;
    return S_OK;
}

}  // namespace kvds
