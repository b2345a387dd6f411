/*
 * Turns a property value into text by its type. Booleans and times are told by type name, lists
 * and compounds by the interface they offer, and the rest is left to the reader's own conversion.
 * Items and fields go through the same function again, so nested values are handled by recursion.
 */
#include "ValueText.h"

#include "foundation/com/ValueTypes.h"
#include "foundation/text/Text.h"

namespace kvds::console {
namespace {

// An empty part leaves no stray separator: a, an empty part and b joined with a semicolon give "a;
// b".
void AppendPart(std::wstring& text, const wchar_t* separator, const std::wstring& part) {
    if (!text.empty() && !part.empty()) text += separator;
    text += part;
}

std::wstring TimeText(FILETIME time) {
    SYSTEMTIME at{};
    if (!FileTimeToSystemTime(&time, &at)) return L"unknown";
    return Format(L"%04d-%02d-%02d %02d:%02d:%02d", at.wYear, at.wMonth, at.wDay, at.wHour, at.wMinute, at.wSecond);
}

std::wstring ListText(IKVCFListValue* list) {
    std::wstring text;
    long count = 0;
    list->GetCount(&count);
    for (long i = 0; i < count; ++i) {
        // An item that cannot be fetched is left out, and the others still appear.
        if (ComPtr<IKVCFPropertyValue> item; SUCCEEDED(list->GetAt(i, &item))) AppendPart(text, L"; ", ValueText(item));
    }
    return text;
}

std::wstring FieldsText(IKVCFCompoundValue* compound, const wchar_t* separator) {
    std::wstring text;
    ComPtr<IKVCFPropertyType> type;
    long count = 0;
    // Without a type the count stays 0, so the loop does not touch the null `type` and the text is
    // empty.
    if (SUCCEEDED(compound->GetType(&type))) type->GetFieldCount(&count);
    for (long i = 0; i < count; ++i) {
        ComPtr<IKVCFFieldDescriptor> field;
        Bstr name;
        ComPtr<IKVCFPropertyValue> value;
        if (SUCCEEDED(type->GetField(i, &field)) && SUCCEEDED(field->GetName(name.Put())) &&
            SUCCEEDED(compound->GetField(name.Get(), &value))) {
            AppendPart(text, separator, ValueText(value));
        }
    }
    return text;
}

// Fields 1920 and 1080 of a dimension read "1920 x 1080"; 3 and 12 of a pair of longs read "3:12".
const wchar_t* FieldSeparator(const std::wstring& type) {
    if (ValueType::Dimension == type) return L" x ";
    if (ValueType::LongPair == type) return L":";
    return ValueType::StringStringPair == type ? L": " : L", ";
}

}  // namespace

std::wstring ValueText(const ComPtr<IKVCFPropertyValue>& value) {
    const CPropertyValue reader(value);
    const std::wstring type = reader.GetTypeName();
    if (ValueType::Boolean == type) return reader.GetBoolean() ? L"yes" : L"no";
    if (ValueType::DateTime == type) return TimeText(reader.GetDateTime());
    if (const auto list = TryQuery<IKVCFListValue>(value.Get())) return ListText(list.Get());
    if (const auto fields = TryQuery<IKVCFCompoundValue>(value.Get())) {
        return FieldsText(fields.Get(), FieldSeparator(type));
    }
    return reader.ToString();
}

}  // namespace kvds::console
