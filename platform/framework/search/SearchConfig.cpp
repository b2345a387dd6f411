/*
 * Stores and hands out the named objects under one lock.
 */
#include "framework/search/SearchConfig.h"

namespace kvds::framework {

STDMETHODIMP CSearchConfig::SetValue(BSTR key, IUnknown* value) try {
    if (IsEmpty(key)) return E_INVALIDARG;
    const CCritSecLock guard(&lock_);
    return value ? values_[key].Attach(value) : values_[key].Revoke();
}
CATCH_RETURN()

STDMETHODIMP CSearchConfig::GetValue(BSTR key, IUnknown** value) {
    RETURN_IF_FAILED(ClearOut(value));
    const CCritSecLock guard(&lock_);
    const auto found = values_.find(std::wstring_view(NullToEmpty(key)));
    // Setting NULL leaves the entry in the map, or even makes one, so finding the key does not yet
    // mean that there is an object.
    return found != values_.end() && !found->second.IsEmpty() ? found->second.CopyTo(value) : S_FALSE;
}

}  // namespace kvds::framework
