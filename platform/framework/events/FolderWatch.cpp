/*
 * Watches a folder with overlapped requests on a background thread. Start opens the folder,
 * launches Run and waits for the outcome of the first request; Watch then waits and calls
 * onChange_ in turn until the folder fails or Stop signals. The signals started_ and ended_ are
 * not reset, so an object serves one Start.
 */
#include "framework/events/FolderWatch.h"

#include "framework/events/Background.h"

namespace kvds::framework {
namespace {

constexpr DWORD ReportedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                  FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                  FILE_NOTIFY_CHANGE_LAST_WRITE;

}  // namespace

HRESULT FolderWatch::Start(const wchar_t* path, bool subfolders, std::function<void()> onChange) {
    // The member initializers cannot report a failure, so it is checked here.
    if (!started_ || !changed_ || !stopping_ || !ended_) return E_OUTOFMEMORY;
    folder_.reset(
        NullIfInvalid(CreateFileW(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)));
    if (!folder_) return ResultFromLastError();
    subfolders_ = subfolders;
    onChange_ = std::move(onChange);

    // The thread makes even the first request itself, since a request ends with the thread that made it.
    RETURN_IF_FAILED(RunInBackground([self = shared_from_this()] { self->Run(); }));
    WaitForSingleObject(started_.get(), INFINITE);
    return startResult_;
}

void FolderWatch::Stop() {
    SetEvent(stopping_.get());
    const DWORD thread = threadId_;
    // A wait from within onChange_ would be for its own thread.
    if (thread != 0 && thread != GetCurrentThreadId()) WaitServingCalls(ended_.get());
}

void FolderWatch::Run() {
    threadId_ = GetCurrentThreadId();
    if (!AskForChanges()) startResult_ = ResultFromLastError();
    SetEvent(started_.get());
    if (SUCCEEDED(startResult_)) Watch();

    // The order matters: Stop returns at once when threadId_ is 0, so the folder and the function
    // must be gone by then.
    folder_.reset();
    onChange_ = nullptr;
    threadId_ = 0;
    SetEvent(ended_.get());
}

void FolderWatch::Watch() {
    // The lowest signalled index wins, so a stop goes before a pending change.
    const HANDLE signals[] = {stopping_.get(), changed_.get()};
    DWORD size = 0;
    while (WaitForMultipleObjects(2, signals, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        const bool isAlive =
            GetOverlappedResult(folder_.get(), &request_, &size, FALSE) || GetLastError() == ERROR_NOTIFY_ENUM_DIR;
        // The next request is made before the call, so that changes during onChange_ are caught
        // too.
        const bool goesOn = isAlive && AskForChanges();
        onChange_();
        if (!goesOn) return;
    }
    // The system may write into the buffer until the request has ended.
    CancelIo(folder_.get());
    GetOverlappedResult(folder_.get(), &request_, &size, TRUE);
}

bool FolderWatch::AskForChanges() {
    request_ = {};
    request_.hEvent = changed_.get();
    ResetEvent(changed_.get());
    return ReadDirectoryChangesW(folder_.get(), changes_, sizeof changes_, subfolders_, ReportedChanges, nullptr,
                                 &request_, nullptr);
}

}  // namespace kvds::framework
