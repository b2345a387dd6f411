/*
 * Collects headers and gives out enumerators over them, with one lock for both. The builder and
 * the list are the same object, so a header added after GetHeaders still shows in the list it
 * gave.
 */
#include "framework/services/HttpHeaders.h"

#include "framework/Cursor.h"

namespace kvds::framework {
namespace {

using Header = CHttpHeaders::Header;

class CHttpHeaderEnumerator final : public ComObject<IKVCFHttpHeaderEnumerator, IKVCFFreeThreaded> {
public:
    explicit CHttpHeaderEnumerator(const std::vector<Header>& headers) : cursor_(headers) {}

    STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) override { return cursor_.MoveNext(hasCurrent); }
    STDMETHODIMP GetName(BSTR* name) override { return CopyField(&Header::name, name); }
    STDMETHODIMP GetValue(BSTR* value) override { return CopyField(&Header::value, value); }

private:
    // Serves both getters, with the member pointer choosing the name or the value. Without a
    // current header the text is null and the result E_FAIL.
    HRESULT CopyField(Bstr Header::*field, BSTR* text) const {
        RETURN_IF_FAILED(ClearOut(text));
        const Header* const header = cursor_.Current();
        return header ? (header->*field).CopyTo(text) : E_FAIL;
    }

    Cursor<Header> cursor_;
};

}  // namespace

STDMETHODIMP CHttpHeaders::Add(BSTR name, BSTR value) try {
    const CCritSecLock guard(&lock_);
    headers_.push_back({Bstr(name), Bstr(value)});
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CHttpHeaders::GetHeaders(IKVCFHttpHeaders** headers) {
    return SetOut(headers, ComPtr<IKVCFHttpHeaders>(this));
}

STDMETHODIMP CHttpHeaders::GetEnumerator(IKVCFHttpHeaderEnumerator** enumerator) {
    // Keeps an Add on another thread from growing the vector while the enumerator is made from it.
    const CCritSecLock guard(&lock_);
    return CreateObject<CHttpHeaderEnumerator>(enumerator, headers_);
}

}  // namespace kvds::framework
