#pragma once

#include <KVCommonFramework.h>

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/com/Result.h"
#include "foundation/com/Variant.h"

namespace kvds {

struct Dimension {
    long width = 0;
    long height = 0;

    bool operator==(const Dimension&) const = default;
};

/// Makes filled framework values. Each is NULL when it cannot be made.
class CPropertyValueFactory {
public:
    explicit CPropertyValueFactory(IKVCFPropertyValueFactory* factory = nullptr) : factory_(factory) {}

    IKVCFPropertyValueFactory* Get() const { return factory_.Get(); }

    ComPtr<IKVCFPropertyValue> CreateValue(const wchar_t* typeName) const;
    /// NULL makes a value that holds a NULL string.
    ComPtr<IKVCFPropertyValue> CreateString(const wchar_t* text) const;
    ComPtr<IKVCFPropertyValue> CreateLong(long number) const;
    ComPtr<IKVCFPropertyValue> CreateBoolean(bool truth) const;
    ComPtr<IKVCFPropertyValue> CreateDouble(double number) const;
    ComPtr<IKVCFPropertyValue> CreateInt64(std::int64_t number) const;
    ComPtr<IKVCFPropertyValue> CreateDateTime(FILETIME time) const;
    ComPtr<IKVCFPropertyValue> CreateDimension(Dimension dimension) const;

private:
    template <class View, class Content>
    ComPtr<IKVCFPropertyValue> CreateFilled(BSTR typeName, Content content) const;

    ComPtr<IKVCFPropertyValueFactory> factory_;
};

/// Fetches the framework's value factory, for code that has no container to ask for one.
HRESULT GetPropertyValueFactory(IKVCFPropertyValueFactory** factory);

/// Reads one framework value. No value, or one of another type, reads as empty, 0 or false.
class CPropertyValue {
public:
    explicit CPropertyValue(const ComPtr<IKVCFPropertyValue>& value) : value_(value) {}

    std::wstring GetString() const;
    long GetLong() const;
    bool GetBoolean() const;
    double GetDouble() const;
    std::int64_t GetInt64() const;
    FILETIME GetDateTime() const;
    Dimension GetDimension() const;

    bool SetLong(long number) const;
    bool SetInt64(std::int64_t number) const;
    /// The time is taken as given, without regard to time zones.
    bool SetDateTime(FILETIME time) const;

    /// What a value of another type becomes, converted as VariantChangeType converts it; a value of the type is taken
    /// as it is. A value that does not convert gives VariantChangeType's failure, and one without a VARIANT form (a
    /// list, a dimension) DISP_E_TYPEMISMATCH. A date-time converts as a DATE, to the second.
    HRESULT ConvertToString(std::wstring& text) const;
    HRESULT ConvertToLong(long& number) const;
    HRESULT ConvertToDateTime(FILETIME& time) const;

    std::wstring GetTypeName() const;
    /// The text form of a string, number or Boolean; empty for lists and compound values.
    std::wstring ToString() const;

private:
    std::optional<KVCFValueKind> GetKind() const;
    bool IsDateTime() const;
    /// The value as a VARIANT of its own type.
    HRESULT ToVariant(Variant& variant) const;
    HRESULT ChangeType(VARTYPE type, Variant& converted) const;

    ComPtr<IKVCFPropertyValue> value_;
};

/// Whether the result is a value's refusal to be converted to the type that it was asked for.
constexpr bool IsUnconvertible(HRESULT result) {
    return result == DISP_E_TYPEMISMATCH || result == DISP_E_OVERFLOW;
}

/// The named fields of a compound value. The factory, which only the typed setters need, must outlive it.
class CStructuredValue {
public:
    CStructuredValue(const CPropertyValueFactory* factory, IKVCFPropertyValue* value);

    ComPtr<IKVCFPropertyValue> GetField(const wchar_t* name) const;
    long GetLongField(const wchar_t* name) const;

    bool SetField(const wchar_t* name, IKVCFPropertyValue* value) const;
    bool SetLongField(const wchar_t* name, long number) const;
    bool SetStringField(const wchar_t* name, const wchar_t* text) const;

private:
    ComPtr<IKVCFCompoundValue> compound_;
    const CPropertyValueFactory* factory_;
};

}  // namespace kvds
