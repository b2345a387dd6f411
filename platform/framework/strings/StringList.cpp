#include "framework/strings/StringList.h"

#include "framework/Cursor.h"

namespace kvds::framework {
namespace {

class CStringEnumerator final : public ComObject<IKVCFStringEnumerator, IKVCFEnumeratorReset, IKVCFFreeThreaded> {
public:
    explicit CStringEnumerator(const std::vector<std::wstring>& texts) : cursor_(texts) {}

    STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) override { return cursor_.MoveNext(hasCurrent); }

    STDMETHODIMP GetCurrent(BSTR* text) override {
        RETURN_IF_FAILED(ClearOut(text));
        const std::wstring* const current = cursor_.Current();
        return current ? CopyToBstr(text, *current) : E_FAIL;
    }

    STDMETHODIMP Reset() override {
        cursor_.Reset();
        return S_OK;
    }

private:
    Cursor<std::wstring> cursor_;
};

}  // namespace

STDMETHODIMP CStringList::GetCount(long* count) {
    const CCritSecLock guard(&lock_);
    return SetOut(count, static_cast<long>(texts_.size()));
}

STDMETHODIMP CStringList::GetAt(long index, BSTR* text) {
    RETURN_IF_FAILED(ClearOut(text));
    const CCritSecLock guard(&lock_);
    return IsIndexOf(texts_, index) ? CopyToBstr(text, texts_[index]) : E_INVALIDARG;
}

STDMETHODIMP CStringList::Add(BSTR text) try {
    const CCritSecLock guard(&lock_);
    texts_.emplace_back(NullToEmpty(text));
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CStringList::GetEnumerator(IKVCFStringEnumerator** enumerator) {
    const CCritSecLock guard(&lock_);
    return CreateObject<CStringEnumerator>(enumerator, texts_);
}

}  // namespace kvds::framework
