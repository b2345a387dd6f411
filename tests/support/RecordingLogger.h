/*
 * Collects what code under test logs as warnings and errors, so that a test can compare the lines
 * afterwards. The logging methods format and append under a lock, and Lines takes the same lock to
 * read. Information messages are reported as disabled and dropped if they come anyway.
 */
#pragma once

#include <KVCommonFramework.h>

#include <string>
#include <vector>

#include "foundation/com/ComObject.h"
#include "foundation/com/CritSec.h"
#include "foundation/text/Text.h"

namespace kvds::test {

/// Keeps each warning and error as "level|source|message|file". Any thread may log.
class RecordingLogger final : public ComObject<IKVCFLogger> {
public:
    STDMETHODIMP IsInfoEnabled(BSTR, VARIANT_BOOL* enabled) override { return SetOut(enabled, VARIANT_FALSE); }
    STDMETHODIMP IsWarningEnabled(BSTR, VARIANT_BOOL* enabled) override { return SetOut(enabled, VARIANT_TRUE); }
    STDMETHODIMP IsErrorEnabled(BSTR, VARIANT_BOOL* enabled) override { return SetOut(enabled, VARIANT_TRUE); }
    STDMETHODIMP LogInfo(BSTR, BSTR, BSTR, long) override { return S_OK; }
    STDMETHODIMP LogWarning(BSTR source, BSTR message, BSTR file, long) override {
        return Keep(L"warning", source, message, file);
    }
    STDMETHODIMP LogError(BSTR source, BSTR message, BSTR file, long) override {
        return Keep(L"error", source, message, file);
    }
    STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved11() override { return E_NOTIMPL; }

    // Returns a copy made under the lock, so the caller can walk through it while other threads go
    // on logging.
    std::vector<std::wstring> Lines() {
        const CCritSecLock guard(&lock_);
        return lines_;
    }

private:
    HRESULT Keep(const wchar_t* level, BSTR source, BSTR message, BSTR file) {
        const CCritSecLock guard(&lock_);
        // Null strings become empty fields, which keeps the three separators in place: a warning
        // without a file reads "warning|source|message|".
        lines_.push_back(Format(L"%s|%s|%s|%s", level, NullToEmpty(source), NullToEmpty(message), NullToEmpty(file)));
        return S_OK;
    }

    CCritSec lock_;
    std::vector<std::wstring> lines_;
};

}  // namespace kvds::test
