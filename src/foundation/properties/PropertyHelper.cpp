#include "foundation/properties/PropertyHelper.h"

#include "foundation/com/Bstr.h"
#include "foundation/com/ComException.h"

namespace kvds {

void CPropertyHelper::Attach(IKVCFPropertyContainer* container) {
    container_ = container;
    ComPtr<IKVCFPropertyValueFactory> factory;
    if (container) container->GetValueFactory(&factory);
    factory_ = CPropertyValueFactory(factory.Get());
}

ComPtr<IKVCFPropertyValue> CPropertyHelper::GetValue(const wchar_t* name) const {
    ComPtr<IKVCFPropertyValue> value;
    if (container_) container_->GetValue(Bstr(name).Get(), &value);
    return value;
}

bool CPropertyHelper::SetValue(const wchar_t* name, IKVCFPropertyValue* value) const {
    return container_ && value && SUCCEEDED(container_->SetValue(Bstr(name).Get(), value));
}

namespace {

template <class Content>
HRESULT Convert(const ComPtr<IKVCFPropertyValue>& value, Content& content,
                HRESULT (CPropertyValue::*convert)(Content&) const) {
    content = Content{};
    return value ? (CPropertyValue(value).*convert)(content) : S_FALSE;
}

}  // namespace

HRESULT CPropertyHelper::ConvertString(const wchar_t* name, std::wstring& text) const {
    return Convert(GetValue(name), text, &CPropertyValue::ConvertToString);
}

HRESULT CPropertyHelper::ConvertLong(const wchar_t* name, long& number) const {
    return Convert(GetValue(name), number, &CPropertyValue::ConvertToLong);
}

HRESULT CPropertyHelper::ConvertDateTime(const wchar_t* name, FILETIME& time) const {
    return Convert(GetValue(name), time, &CPropertyValue::ConvertToDateTime);
}

HRESULT CPropertyHelper::GetNames(std::vector<std::wstring>& names) const try {
    if (!container_) return HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION);
    names.clear();

    ComPtr<IKVCFStringList> list;
    ThrowIfFailedWithErrorInfo(container_->GetNames(&list), container_.Get(), IID_IKVCFPropertyContainer);
    long count = 0;
    ThrowIfFailedWithErrorInfo(list ? list->GetCount(&count) : E_POINTER, list.Get(), IID_IKVCFStringList);
    for (long i = 0; i < count; ++i) {
        Bstr name;
        ThrowIfFailedWithErrorInfo(list->GetAt(i, name.Put()), list.Get(), IID_IKVCFStringList);
        names.push_back(name.ToString());
    }
    return S_OK;
}
CATCH_RETURN()

HRESULT CPropertyHelper::Remove(const wchar_t* name) const {
    return container_ ? container_->SetValue(Bstr(name).Get(), nullptr) : E_POINTER;
}

HRESULT CPropertyHelper::RemoveAll() const try {
    if (!container_) return E_POINTER;
    std::vector<std::wstring> names;
    ThrowIfFailed(GetNames(names));
    for (const std::wstring& name : names) ThrowIfFailed(Remove(name.c_str()));
    return S_OK;
}
CATCH_RETURN()

}  // namespace kvds
