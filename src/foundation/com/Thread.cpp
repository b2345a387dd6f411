#include "foundation/com/Thread.h"

#include <process.h>

namespace kvds {
namespace {

/// Debuggers take a thread's name from this exception.
constexpr DWORD ThreadNameException = 0x406D1388;

struct ThreadNameRecord {
    DWORD type = 0x1000;
    const char* name;
    DWORD threadId;
    DWORD flags = 0;
};

LONG WINAPI SwallowThreadName(EXCEPTION_POINTERS* exception) {
    const bool isName = exception->ExceptionRecord->ExceptionCode == ThreadNameException;
    return isName ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool CThread::Start() {
    if (IsStarted()) return false;
    handle_.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, &id_)));
    if (!handle_) lastError_ = ::GetLastError();
    return IsStarted();
}

bool CThread::Join(DWORD timeoutMilliseconds) {
    if (!IsStarted()) return false;
    if (WaitForSingleObject(handle_.get(), timeoutMilliseconds) != WAIT_OBJECT_0) {
        lastError_ = ::GetLastError();
        return false;
    }
    GetExitCodeThread(handle_.get(), &exitCode_);
    handle_.reset();
    return true;
}

unsigned __stdcall CThread::ThreadProc(void* self) try {
    const auto* const thread = static_cast<const CThread*>(self);
    if (thread->name_) SetThreadName(CallingThread, thread->name_);
    return thread->routine_();
}
CATCH_RETURN()

void SetThreadName(DWORD threadId, const char* name) {
    if (!IsDebuggerPresent()) return;
    const UniqueResource<void*, RemoveVectoredExceptionHandler> handler(
        AddVectoredExceptionHandler(TRUE, SwallowThreadName));
    if (!handler) return;
    const ThreadNameRecord record{.name = name, .threadId = threadId};
    RaiseException(ThreadNameException, 0, sizeof record / sizeof(ULONG_PTR),
                   reinterpret_cast<const ULONG_PTR*>(&record));
}

}  // namespace kvds
