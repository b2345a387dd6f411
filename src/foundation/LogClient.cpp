/*
 * Forwards messages to the framework's logger, with the texts copied into BSTRs for the call. The
 * constructor creates the logger only after the source name has been copied, so a non-null logger_
 * implies a usable name, and the other methods test nothing else.
 */
#include "foundation/LogClient.h"

#include <shlwapi.h>

#include "foundation/text/Text.h"

namespace kvds {

CLogClient::CLogClient(const wchar_t* source) noexcept {
    if (SUCCEEDED(CopyToBstr(source_.Put(), source))) CreateInstance(CLSID_KVCFLogger, IID_PPV_ARGS(&logger_));
}

void CLogClient::LogDebug(const wchar_t* message, const wchar_t* sourceFile, long line) const {
    // Debug messages go out at the info level, so IsInfoEnabled is the test that matches them.
    Log(&IKVCFLogger::LogInfo, message, sourceFile, line);
}

void CLogClient::LogWarning(const wchar_t* message, const wchar_t* sourceFile, long line) const {
    Log(&IKVCFLogger::LogWarning, message, sourceFile, line);
}

void CLogClient::LogError(const wchar_t* message, const wchar_t* sourceFile, long line) const {
    Log(&IKVCFLogger::LogError, message, sourceFile, line);
}

bool CLogClient::IsEnabled(decltype(&IKVCFLogger::IsInfoEnabled) test) const {
    VARIANT_BOOL enabled = VARIANT_FALSE;
    return logger_ && SUCCEEDED((logger_.Get()->*test)(source_.Get(), &enabled)) && enabled;
}

void CLogClient::Log(decltype(&IKVCFLogger::LogInfo) write, const wchar_t* message, const wchar_t* sourceFile,
                     long line) const {
    Bstr text;
    Bstr file;
    // If either copy fails, the message is dropped without a sign to the caller.
    if (logger_ && SUCCEEDED(CopyToBstr(text.Put(), message)) &&
        SUCCEEDED(CopyToBstr(file.Put(), PathFindFileNameW(NullToEmpty(sourceFile))))) {
        (logger_.Get()->*write)(source_.Get(), text.Get(), file.Get(), line);
    }
}

BSTR* FormatBstr(BSTR* out, const wchar_t* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const std::wstring text = FormatV(format, arguments);
    va_end(arguments);
    CopyToBstr(out, text.empty() ? nullptr : text.c_str());
    return out;
}

}  // namespace kvds
