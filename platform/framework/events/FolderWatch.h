#pragma once

#include <atomic>
#include <functional>

#include "foundation/com/Handles.h"
#include "foundation/com/Result.h"

namespace kvds::framework {

/// Calls a function, on a thread of its own, after each batch of changes in a folder. The thread shares the object.
class FolderWatch : public std::enable_shared_from_this<FolderWatch> {
public:
    /// Once this has succeeded, no change is missed. The watch ends by itself, with a last call, when the folder goes.
    HRESULT Start(const wchar_t* path, bool subfolders, std::function<void()> onChange);

    /// Returns when the function has been let go and the folder is closed, unless that function itself is the caller.
    void Stop();

private:
    void Run();
    void Watch();
    bool AskForChanges();

    UniqueHandle folder_;
    bool subfolders_ = false;
    std::function<void()> onChange_;

    const UniqueHandle started_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const UniqueHandle changed_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const UniqueHandle stopping_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const UniqueHandle ended_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HRESULT startResult_ = S_OK;
    /// Of the thread while it runs.
    std::atomic<DWORD> threadId_ = 0;

    OVERLAPPED request_{};
    /// Never read: an event only says that something has changed, and so does an overflow.
    DWORD changes_[1024];
};

}  // namespace kvds::framework
