#pragma once

#include "foundation/com/Handles.h"

namespace kvds {

/// Walks the entries that match a pattern. Its results are Win32 error codes.
class CFindFile {
public:
    /// A search that finds nothing is a success.
    DWORD Open(const wchar_t* pattern);
    /// The first call moves to the first entry.
    DWORD Next(bool& more);
    /// NULL before the first entry and after the last.
    const WIN32_FIND_DATAW* GetData() const { return state_ == State::OnEntry ? &data_ : nullptr; }
    void Close() { search_.reset(); }

private:
    enum class State { NotOpened, BeforeFirst, OnEntry, AtEnd };

    UniqueFindHandle search_;
    WIN32_FIND_DATAW data_{};
    State state_ = State::NotOpened;
};

}  // namespace kvds
