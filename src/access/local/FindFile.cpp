#include "access/local/FindFile.h"

namespace kvds {

DWORD CFindFile::Open(const wchar_t* pattern) {
    Close();
    search_.reset(NullIfInvalid(FindFirstFileW(pattern, &data_)));
    const DWORD error = search_ ? ERROR_SUCCESS : GetLastError();
    // An empty root has not even "." and "..". A folder that is missing gives ERROR_PATH_NOT_FOUND.
    const bool isEmpty = error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND;
    state_ = search_ ? State::BeforeFirst : isEmpty ? State::AtEnd : State::NotOpened;
    return isEmpty ? ERROR_SUCCESS : error;
}

DWORD CFindFile::Next(bool& more) {
    more = false;
    if (state_ == State::NotOpened) return ERROR_INVALID_FUNCTION;
    if (state_ == State::BeforeFirst) {
        state_ = State::OnEntry;
    } else if (state_ == State::OnEntry && !FindNextFileW(search_.get(), &data_)) {
        if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) return error;
        state_ = State::AtEnd;
        Close();
    }
    more = state_ == State::OnEntry;
    return ERROR_SUCCESS;
}

}  // namespace kvds
