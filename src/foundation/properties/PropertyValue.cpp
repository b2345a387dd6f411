#include "foundation/properties/PropertyValue.h"

#include "foundation/FileTime.h"
#include "foundation/com/ValueTypes.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

template <class View, class Content>
Content ReadThrough(IKVCFPropertyValue* value) {
    Content content{};
    const auto view = TryQuery<View>(value);
    return view && SUCCEEDED(view->Get(&content)) ? content : Content{};
}

template <class View, class Content>
bool WriteThrough(IKVCFPropertyValue* value, Content content) {
    const auto view = TryQuery<View>(value);
    return view && SUCCEEDED(view->Set(content));
}

}  // namespace

template <class View, class Content>
ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateFilled(BSTR typeName, Content content) const {
    ComPtr<IKVCFPropertyValue> value;
    if (!factory_ || FAILED(factory_->CreateValue(typeName, &value))) return nullptr;
    return WriteThrough<View>(value.Get(), content) ? value : nullptr;
}

ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateValue(const wchar_t* typeName) const {
    ComPtr<IKVCFPropertyValue> value;
    return factory_ && SUCCEEDED(factory_->CreateValue(Bstr(typeName).Get(), &value)) ? value : nullptr;
}

ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateString(const wchar_t* text) const {
    return CreateFilled<IKVCFStringValue>(ValueType::String, Bstr(text).Get());
}

ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateLong(long number) const {
    return CreateFilled<IKVCFLongValue>(ValueType::Long, number);
}

ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateBoolean(bool truth) const {
    return CreateFilled<IKVCFBooleanValue>(ValueType::Boolean, ToVariantBool(truth));
}

ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateDouble(double number) const {
    return CreateFilled<IKVCFDoubleValue>(ValueType::Double, number);
}

ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateInt64(std::int64_t number) const {
    return CreateFilled<IKVCFInt64Value>(ValueType::Int64, number);
}

ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateDateTime(FILETIME time) const {
    const auto value = CreateValue(ValueType::DateTime);
    return CPropertyValue(value).SetDateTime(time) ? value : nullptr;
}

ComPtr<IKVCFPropertyValue> CPropertyValueFactory::CreateDimension(Dimension dimension) const {
    const auto value = CreateValue(ValueType::Dimension);
    const CStructuredValue fields(this, value.Get());
    const bool filled =
        fields.SetLongField(Field::Width, dimension.width) && fields.SetLongField(Field::Height, dimension.height);
    return filled ? value : nullptr;
}

HRESULT GetPropertyValueFactory(IKVCFPropertyValueFactory** factory) {
    RETURN_IF_FAILED(ClearOut(factory));
    ComPtr<IKVCFPropertyValueFactorySource> source;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFPropertyValueFactorySource, IID_PPV_ARGS(&source)));
    return source->GetValueFactory(factory);
}

std::wstring CPropertyValue::GetString() const {
    Bstr text;
    *text.Put() = ReadThrough<IKVCFStringValue, BSTR>(value_.Get());
    return text.ToString();
}

long CPropertyValue::GetLong() const {
    return ReadThrough<IKVCFLongValue, long>(value_.Get());
}

bool CPropertyValue::GetBoolean() const {
    return ReadThrough<IKVCFBooleanValue, VARIANT_BOOL>(value_.Get()) != VARIANT_FALSE;
}

double CPropertyValue::GetDouble() const {
    return ReadThrough<IKVCFDoubleValue, double>(value_.Get());
}

std::int64_t CPropertyValue::GetInt64() const {
    return ReadThrough<IKVCFInt64Value, LONGLONG>(value_.Get());
}

FILETIME CPropertyValue::GetDateTime() const {
    return FromTicks(CPropertyValue(CStructuredValue(nullptr, value_.Get()).GetField(Field::Ticks)).GetInt64());
}

Dimension CPropertyValue::GetDimension() const {
    if (GetTypeName() != ValueType::Dimension) return {};
    const CStructuredValue fields(nullptr, value_.Get());
    return {fields.GetLongField(Field::Width), fields.GetLongField(Field::Height)};
}

bool CPropertyValue::SetLong(long number) const {
    return WriteThrough<IKVCFLongValue>(value_.Get(), number);
}

bool CPropertyValue::SetInt64(std::int64_t number) const {
    return WriteThrough<IKVCFInt64Value>(value_.Get(), number);
}

bool CPropertyValue::SetDateTime(FILETIME time) const {
    SYSTEMTIME calendar{};
    if (!FileTimeToSystemTime(&time, &calendar)) return false;

    const CStructuredValue fields(nullptr, value_.Get());
    const auto field = [&](const wchar_t* name) { return CPropertyValue(fields.GetField(name)); };
    return field(Field::Ticks).SetInt64(ToTicks(time)) && field(Field::Year).SetLong(calendar.wYear) &&
           field(Field::Month).SetLong(calendar.wMonth) && field(Field::Day).SetLong(calendar.wDay) &&
           field(Field::Hour).SetLong(calendar.wHour) && field(Field::Minute).SetLong(calendar.wMinute) &&
           field(Field::Second).SetLong(calendar.wSecond);
}

HRESULT CPropertyValue::ConvertToString(std::wstring& text) const {
    text.clear();
    if (const auto kind = GetKind(); kind == ValueKindString || kind == ValueKindText) {
        text = GetString();
        return S_OK;
    }
    Variant converted;
    RETURN_IF_FAILED(ChangeType(VT_BSTR, converted));
    text.assign(NullToEmpty(V_BSTR(&converted)), SysStringLen(V_BSTR(&converted)));
    return S_OK;
}

HRESULT CPropertyValue::ConvertToLong(long& number) const {
    number = 0;
    if (GetKind() == ValueKindLong) {
        number = GetLong();
        return S_OK;
    }
    Variant converted;
    RETURN_IF_FAILED(ChangeType(VT_I4, converted));
    number = V_I4(&converted);
    return S_OK;
}

HRESULT CPropertyValue::ConvertToDateTime(FILETIME& time) const {
    time = {};
    if (IsDateTime()) {
        time = GetDateTime();
        return S_OK;
    }
    Variant converted;
    RETURN_IF_FAILED(ChangeType(VT_DATE, converted));
    // A DATE reaches back before 1601, where a FILETIME does not.
    SYSTEMTIME calendar{};
    if (!VariantTimeToSystemTime(V_DATE(&converted), &calendar) || !SystemTimeToFileTime(&calendar, &time)) {
        return DISP_E_OVERFLOW;
    }
    return S_OK;
}

std::optional<KVCFValueKind> CPropertyValue::GetKind() const {
    ComPtr<IKVCFPropertyType> type;
    KVCFValueKind kind{};
    if (!value_ || FAILED(value_->GetType(&type)) || !type || FAILED(type->GetKind(&kind))) return std::nullopt;
    return kind;
}

bool CPropertyValue::IsDateTime() const {
    return GetTypeName() == ValueType::DateTime;
}

HRESULT CPropertyValue::ToVariant(Variant& variant) const {
    VARIANT* own = variant.Put();
    switch (GetKind().value_or(ValueKindList)) {
    case ValueKindString:
    case ValueKindText:
        V_BSTR(own) = Bstr(GetString()).Detach();
        V_VT(own) = VT_BSTR;
        return V_BSTR(own) ? S_OK : E_OUTOFMEMORY;
    case ValueKindLong:
        V_VT(own) = VT_I4;
        V_I4(own) = GetLong();
        return S_OK;
    case ValueKindBoolean:
        V_VT(own) = VT_BOOL;
        V_BOOL(own) = ToVariantBool(GetBoolean());
        return S_OK;
    case ValueKindInt64:
        V_VT(own) = VT_I8;
        V_I8(own) = GetInt64();
        return S_OK;
    case ValueKindDouble:
        V_VT(own) = VT_R8;
        V_R8(own) = GetDouble();
        return S_OK;
    default: break;
    }

    const FILETIME time = GetDateTime();
    SYSTEMTIME calendar{};
    if (!IsDateTime() || !FileTimeToSystemTime(&time, &calendar) || !SystemTimeToVariantTime(&calendar, &V_DATE(own))) {
        return DISP_E_TYPEMISMATCH;
    }
    V_VT(own) = VT_DATE;
    return S_OK;
}

HRESULT CPropertyValue::ChangeType(VARTYPE type, Variant& converted) const {
    Variant own;
    RETURN_IF_FAILED(ToVariant(own));
    return VariantChangeType(converted.Put(), &own, 0, type);
}

std::wstring CPropertyValue::GetTypeName() const {
    ComPtr<IKVCFPropertyType> type;
    Bstr name;
    if (!value_ || FAILED(value_->GetType(&type)) || !type || FAILED(type->GetName(name.Put()))) return {};
    return name.ToString();
}

std::wstring CPropertyValue::ToString() const {
    switch (GetKind().value_or(ValueKindList)) {
    case ValueKindString:
    case ValueKindText: return GetString();
    case ValueKindLong: return Format(L"%ld", GetLong());
    case ValueKindBoolean: return GetBoolean() ? L"1" : L"0";
    case ValueKindInt64: return Format(L"%I64d", GetInt64());
    case ValueKindDouble: return Format(L"%G", GetDouble());
    default: return {};
    }
}

CStructuredValue::CStructuredValue(const CPropertyValueFactory* factory, IKVCFPropertyValue* value)
    : compound_(TryQuery<IKVCFCompoundValue>(value)), factory_(factory) {}

ComPtr<IKVCFPropertyValue> CStructuredValue::GetField(const wchar_t* name) const {
    ComPtr<IKVCFPropertyValue> value;
    return compound_ && SUCCEEDED(compound_->GetField(Bstr(name).Get(), &value)) ? value : nullptr;
}

long CStructuredValue::GetLongField(const wchar_t* name) const {
    return CPropertyValue(GetField(name)).GetLong();
}

bool CStructuredValue::SetField(const wchar_t* name, IKVCFPropertyValue* value) const {
    return compound_ && value && SUCCEEDED(compound_->SetField(Bstr(name).Get(), value));
}

bool CStructuredValue::SetLongField(const wchar_t* name, long number) const {
    return factory_ && SetField(name, factory_->CreateLong(number).Get());
}

bool CStructuredValue::SetStringField(const wchar_t* name, const wchar_t* text) const {
    return factory_ && SetField(name, factory_->CreateString(text).Get());
}

}  // namespace kvds
