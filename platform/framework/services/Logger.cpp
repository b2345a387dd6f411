/*
 * Sends each message as one line to the debugger output, with the level as the only difference
 * between the log methods.
 */
#include "framework/services/Logger.h"

#include "foundation/text/Text.h"

namespace kvds::framework {
namespace {

HRESULT Write(const wchar_t* level, BSTR source, BSTR message, BSTR file, long line) try {
    // Gives "a.cpp(12): info: source: message", and a null text is written as an empty one.
    OutputDebugStringW(
        Format(L"%s(%ld): %s: %s: %s\n", NullToEmpty(file), line, level, NullToEmpty(source), NullToEmpty(message))
            .c_str());
    return S_OK;
}
CATCH_RETURN()

}  // namespace

// This is advice to the caller: LogInfo does not ask it and writes in any case.
STDMETHODIMP CLogger::IsInfoEnabled(BSTR, VARIANT_BOOL* enabled) {
    return SetOut(enabled, ToVariantBool(IsDebuggerPresent()));
}

STDMETHODIMP CLogger::LogInfo(BSTR source, BSTR message, BSTR file, long line) {
    return Write(L"info", source, message, file, line);
}

STDMETHODIMP CLogger::LogWarning(BSTR source, BSTR message, BSTR file, long line) {
    return Write(L"warning", source, message, file, line);
}

STDMETHODIMP CLogger::LogError(BSTR source, BSTR message, BSTR file, long line) {
    return Write(L"error", source, message, file, line);
}

}  // namespace kvds::framework
