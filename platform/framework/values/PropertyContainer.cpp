#include "framework/values/PropertyContainer.h"

#include "framework/strings/StringList.h"
#include "framework/values/PropertyValue.h"

namespace kvds::framework {

STDMETHODIMP CPropertyContainer::GetValue(BSTR name, IKVCFPropertyValue** value) {
    RETURN_IF_FAILED(ClearOut(value));
    const CCritSecLock guard(&lock_);
    const auto found = values_.find(std::wstring_view(NullToEmpty(name)));
    return found != values_.end() ? SetOut(value, found->second) : S_FALSE;
}

STDMETHODIMP CPropertyContainer::GetNames(IKVCFStringList** names) try {
    RETURN_IF_FAILED(ClearOut(names));
    const CCritSecLock guard(&lock_);
    std::vector<std::wstring> texts;
    texts.reserve(values_.size());
    for (const auto& [name, value] : values_) texts.push_back(name);
    return CreateObject<CStringList>(names, std::move(texts));
}
CATCH_RETURN()

STDMETHODIMP CPropertyContainer::SetValue(BSTR name, IKVCFPropertyValue* value) try {
    if (IsEmpty(name)) return E_INVALIDARG;
    const CCritSecLock guard(&lock_);
    if (value) {
        values_[name] = value;
    } else {
        values_.erase(name);
    }
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CPropertyContainer::GetValueFactory(IKVCFPropertyValueFactory** factory) {
    return CreateObject<CValueFactory>(factory);
}

STDMETHODIMP CPropertyContainer::CopyTo(IKVCFPropertyContainer* target) try {
    if (!target) return E_POINTER;
    for (const auto& [name, value] : Snapshot()) RETURN_IF_FAILED(target->SetValue(Bstr(name).Get(), value.Get()));
    return S_OK;
}
CATCH_RETURN()

CPropertyContainer::Values CPropertyContainer::Snapshot() {
    const CCritSecLock guard(&lock_);
    return values_;
}

}  // namespace kvds::framework
