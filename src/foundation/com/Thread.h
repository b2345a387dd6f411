#pragma once

#include <functional>
#include <utility>

#include "foundation/com/Handles.h"
#include "foundation/com/Result.h"

namespace kvds {

/// A thread with a name for the debugger. Its owner starts it, and joins it before destroying it.
class CThread {
public:
    using Routine = std::function<DWORD()>;

    /// The name, which may be NULL, must outlive the thread.
    CThread(Routine routine, const char* name) : routine_(std::move(routine)), name_(name) {}

    bool IsStarted() const { return handle_ != nullptr; }
    bool Start();
    /// After a time-out the join may be repeated.
    bool Join(DWORD timeoutMilliseconds);

    DWORD GetId() const { return id_; }
    DWORD GetExitCode() const { return exitCode_; }
    /// The Win32 error of the last failed start or join.
    DWORD GetLastError() const { return lastError_; }

private:
    static unsigned __stdcall ThreadProc(void* self);

    const Routine routine_;
    const char* const name_;
    UniqueHandle handle_;
    unsigned id_ = 0;
    DWORD exitCode_ = 0;
    DWORD lastError_ = ERROR_SUCCESS;
};

inline constexpr DWORD CallingThread = 0xFFFFFFFF;

/// Tells an attached debugger the thread's name.
void SetThreadName(DWORD threadId, const char* name);

/// Keeps the calling thread in an apartment for the length of a scope.
class ApartmentScope {
public:
    [[nodiscard]] explicit ApartmentScope(COINIT model) : result_(CoInitializeEx(nullptr, model)) {}
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;
    ~ApartmentScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }

    HRESULT Result() const { return result_; }

private:
    const HRESULT result_;
};

}  // namespace kvds
