#pragma once

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Writes to the debugger output. It asks for warnings and errors, and for information too under a debugger.
class CLogger final : public ComObject<IKVCFLogger, IKVCFFreeThreaded> {
public:
    STDMETHODIMP IsInfoEnabled(BSTR, VARIANT_BOOL* enabled) override;
    STDMETHODIMP IsWarningEnabled(BSTR, VARIANT_BOOL* enabled) override { return SetOut(enabled, VARIANT_TRUE); }
    STDMETHODIMP IsErrorEnabled(BSTR, VARIANT_BOOL* enabled) override { return SetOut(enabled, VARIANT_TRUE); }

    STDMETHODIMP LogInfo(BSTR source, BSTR message, BSTR file, long line) override;
    STDMETHODIMP LogWarning(BSTR source, BSTR message, BSTR file, long line) override;
    STDMETHODIMP LogError(BSTR source, BSTR message, BSTR file, long line) override;

    STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
};

}  // namespace kvds::framework
