#include "framework/indexstore/IndexedValue.h"

#include <bit>
#include <cmath>

#include "foundation/com/ComException.h"
#include "foundation/com/ValueTypes.h"
#include "foundation/text/Text.h"
#include "framework/values/PropertyValue.h"

namespace kvds::framework {
namespace {

using enum IndexedType;
using ValuePtr = ComPtr<IKVCFPropertyValue>;

/// In the order of IndexedType.
constexpr BSTR TypeNames[] = {ValueType::String, ValueType::Long,     ValueType::Boolean,   ValueType::Int64,
                              ValueType::Double, ValueType::DateTime, ValueType::Dimension, ValueType::LongPair};

template <class View>
ComPtr<View> As(const ValuePtr& value) {
    ComPtr<View> view;
    ThrowIfFailed(value ? value.As(&view) : E_INVALIDARG);
    return view;
}

template <class View, class Number>
Number NumberOf(const ValuePtr& value) {
    Number number{};
    ThrowIfFailed(As<View>(value)->Get(&number));
    return number;
}

template <class View>
void Set(const ValuePtr& value, auto content) {
    ThrowIfFailed(As<View>(value)->Set(content));
}

ValuePtr FieldOf(const ValuePtr& value, BSTR name) {
    ValuePtr field;
    ThrowIfFailed(As<IKVCFCompoundValue>(value)->GetField(name, &field));
    return field;
}

IndexedType TypeOf(const ValuePtr& value) {
    ComPtr<IKVCFPropertyType> type;
    ThrowIfFailed(value ? value->GetType(&type) : E_INVALIDARG);
    Bstr name;
    ThrowIfFailed(type->GetName(name.Put()));
    const auto found = std::ranges::find(TypeNames, name.View());
    if (found == std::end(TypeNames)) ThrowIfFailed(E_INVALIDARG);
    return static_cast<IndexedType>(found - TypeNames);
}

std::string TextOf(const ValuePtr& value) {
    Bstr text;
    ThrowIfFailed(As<IKVCFStringValue>(value)->Get(text.Put()));
    return ToUtf8(text.View());
}

std::int64_t PairOf(const ValuePtr& value, BSTR first, BSTR second) {
    return PackPair(NumberOf<IKVCFLongValue, long>(FieldOf(value, first)),
                    NumberOf<IKVCFLongValue, long>(FieldOf(value, second)));
}

SqlValue ContentOf(const ValuePtr& value, IndexedType type) {
    switch (type) {
    case Long: return std::int64_t{NumberOf<IKVCFLongValue, long>(value)};
    case Boolean: return std::int64_t{NumberOf<IKVCFBooleanValue, VARIANT_BOOL>(value) != VARIANT_FALSE};
    case Int64: return NumberOf<IKVCFInt64Value, LONGLONG>(value);
    case Double: return NumberOf<IKVCFDoubleValue, double>(value);
    case DateTime: return NumberOf<IKVCFInt64Value, LONGLONG>(FieldOf(value, Field::Ticks));
    case Dimension: return PairOf(value, Field::Width, Field::Height);
    case LongPair: return PairOf(value, Field::First, Field::Second);
    default: return TextOf(value);
    }
}

void SetLongField(const ValuePtr& value, BSTR name, long number) {
    Set<IKVCFLongValue>(FieldOf(value, name), number);
}

void SetPair(const ValuePtr& value, BSTR first, BSTR second, std::int64_t pair) {
    SetLongField(value, first, static_cast<long>(pair >> 32));
    SetLongField(value, second, static_cast<long>(pair));
}

void SetTime(const ValuePtr& value, std::int64_t ticks) {
    Set<IKVCFInt64Value>(FieldOf(value, Field::Ticks), ticks);
    const auto time = std::bit_cast<FILETIME>(ticks);
    SYSTEMTIME calendar{};
    if (!FileTimeToSystemTime(&time, &calendar)) return;
    SetLongField(value, Field::Year, calendar.wYear);
    SetLongField(value, Field::Month, calendar.wMonth);
    SetLongField(value, Field::Day, calendar.wDay);
    SetLongField(value, Field::Hour, calendar.wHour);
    SetLongField(value, Field::Minute, calendar.wMinute);
    SetLongField(value, Field::Second, calendar.wSecond);
}

void SetContent(const ValuePtr& value, IndexedType type, const SqlValue& content) {
    const auto integer = [&] { return std::get<std::int64_t>(content); };
    switch (type) {
    case String: return Set<IKVCFStringValue>(value, Bstr(FromUtf8(std::get<std::string>(content))).Get());
    case Long: return Set<IKVCFLongValue>(value, static_cast<long>(integer()));
    case Boolean: return Set<IKVCFBooleanValue>(value, ToVariantBool(integer() != 0));
    case Int64: return Set<IKVCFInt64Value>(value, integer());
    case Double: return Set<IKVCFDoubleValue>(value, std::get<double>(content));
    case DateTime: return SetTime(value, integer());
    case Dimension: return SetPair(value, Field::Width, Field::Height, integer());
    case LongPair: return SetPair(value, Field::First, Field::Second, integer());
    }
}

}  // namespace

bool IndexedValue::IsEmpty() const {
    if (const auto* const text = std::get_if<std::string>(&content)) return text->empty();
    const auto* const real = std::get_if<double>(&content);
    return real && std::isnan(*real);
}

std::int64_t PackPair(long first, long second) {
    return std::int64_t{first} << 32 | static_cast<ULONG>(second);
}

IndexedValue ToIndexedValue(IKVCFPropertyValue* value) {
    const IndexedType type = TypeOf(value);
    return {type, ContentOf(value, type)};
}

ComPtr<IKVCFPropertyValue> ToPropertyValue(const IndexedValue& value) {
    const auto index = static_cast<std::size_t>(value.type);
    if (index >= std::size(TypeNames)) ThrowIfFailed(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT));
    ValuePtr made;
    ThrowIfFailed(Make<CValueFactory>()->CreateValue(TypeNames[index], &made));
    SetContent(made, value.type, value.content);
    return made;
}

}  // namespace kvds::framework
