#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// The base of an enumerator over texts that no longer change once it is handed out. It has no reset.
class CSnapshotEnumerator : public ComObject<IKVCFStringEnumerator> {
public:
    STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) final {
        if (!hasCurrent) return E_POINTER;
        const CCritSecLock guard(&lock_);
        if (moves_ <= GetCount()) ++moves_;
        return SetOut(hasCurrent, ToVariantBool(HasCurrent()));
    }

    STDMETHODIMP GetCurrent(BSTR* text) final {
        RETURN_IF_FAILED(ClearOut(text));
        const CCritSecLock guard(&lock_);
        return HasCurrent() ? CopyToBstr(text, GetAt(moves_ - 1)) : E_FAIL;
    }

private:
    virtual ULONG GetCount() const = 0;
    virtual const wchar_t* GetAt(ULONG index) const = 0;

    bool HasCurrent() const { return moves_ > 0 && moves_ <= GetCount(); }

    CCritSec lock_;
    ULONG moves_ = 0;
};

}  // namespace kvds
