/*
 * Copies texts into new BSTRs, with one overload doing the allocation for the rest.
 */
#include "foundation/com/Bstr.h"

#include <new>

namespace kvds {

BSTR Bstr::Allocate(std::wstring_view text) {
    BSTR copy = nullptr;
    if (FAILED(CopyToBstr(&copy, text))) throw std::bad_alloc();
    return copy;
}

HRESULT Bstr::CopyTo(BSTR* out) const {
    return text_ ? CopyToBstr(out, View()) : ClearOut(out);
}

HRESULT CopyToBstr(BSTR* out, const wchar_t* text) {
    return text ? CopyToBstr(out, std::wstring_view(text)) : ClearOut(out);
}

HRESULT CopyToBstr(BSTR* out, std::wstring_view text) {
    RETURN_IF_FAILED(ClearOut(out));
    // A length beyond UINT leaves NULL and is reported as lack of memory. An empty text still gets
    // a BSTR.
    if (std::in_range<UINT>(text.size())) *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace kvds
