#pragma once

#include <KVCommonFramework.h>

#include "foundation/com/Bstr.h"

namespace kvds {

/// Writes to the framework's logger under one source name. Without a logger every call does nothing.
///
/// Making one costs a CoCreateInstance, so code on a busy path makes it only when it has something to say.
class CLogClient {
public:
    explicit CLogClient(const wchar_t* source) noexcept;

    bool IsInfoEnabled() const { return IsEnabled(&IKVCFLogger::IsInfoEnabled); }
    bool IsWarningEnabled() const { return IsEnabled(&IKVCFLogger::IsWarningEnabled); }
    bool IsErrorEnabled() const { return IsEnabled(&IKVCFLogger::IsErrorEnabled); }

    // Of the source file's path only the name is passed on.
    void LogDebug(const wchar_t* message, const wchar_t* sourceFile, long line) const;
    void LogWarning(const wchar_t* message, const wchar_t* sourceFile, long line) const;
    void LogError(const wchar_t* message, const wchar_t* sourceFile, long line) const;

private:
    bool IsEnabled(decltype(&IKVCFLogger::IsInfoEnabled) test) const;
    void Log(decltype(&IKVCFLogger::LogInfo) write, const wchar_t* message, const wchar_t* sourceFile, long line) const;

    ComPtr<IKVCFLogger> logger_;
    Bstr source_;
};

/// Formats like Format into a new BSTR, which is NULL when the text is empty. Returns `out`.
BSTR* FormatBstr(BSTR* out, const wchar_t* format, ...);

}  // namespace kvds
