#include "framework/values/PropertyValue.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "framework/Cursor.h"
#include "framework/values/PropertyType.h"

namespace kvds::framework {
namespace {

using ValuePtr = ComPtr<IKVCFPropertyValue>;

/// Values are many and small, so they share one lock. It is never held across a call to another maker's object.
CCritSec contentLock;

ValuePtr MakeValue(const TypeInfo& type);

bool AreEqual(IKVCFPropertyValue* first, IKVCFPropertyValue* second) {
    VARIANT_BOOL equal = VARIANT_FALSE;
    return SUCCEEDED(first->IsEqual(second, &equal)) && equal;
}

template <class View>
class Value : public ComObject<View, IKVCFPropertyValue, IKVCFFreeThreaded> {
public:
    explicit Value(const TypeInfo& type) : type_(type) {}

    STDMETHODIMP GetType(IKVCFPropertyType** type) final { return CreateObject<CPropertyType>(type, type_); }

    STDMETHODIMP IsEqual(IKVCFPropertyValue* other, VARIANT_BOOL* equal) final try {
        const auto view = TryQuery<View>(other);
        return SetOut(equal, ToVariantBool(view && HasType(other, type_) && HasSameContent(view.Get())));
    }
    CATCH_RETURN()

    STDMETHODIMP Reserved5() final { return E_NOTIMPL; }
    STDMETHODIMP Reserved6() final { return E_NOTIMPL; }
    STDMETHODIMP Reserved7() final { return E_NOTIMPL; }

protected:
    virtual bool HasSameContent(View* other) = 0;

    const TypeInfo& type_;
};

template <class View, class Number>
class CNumberValue final : public Value<View> {
public:
    using Value<View>::Value;

    STDMETHODIMP Get(Number* number) override { return SetOut(number, number_.load()); }

    STDMETHODIMP Set(Number number) override {
        if constexpr (std::is_same_v<View, IKVCFBooleanValue>) number = ToVariantBool(number != VARIANT_FALSE);
        number_ = number;
        return S_OK;
    }

private:
    bool HasSameContent(View* other) override {
        Number number{};
        return SUCCEEDED(other->Get(&number)) && number == number_;
    }

    std::atomic<Number> number_{};
};

class CStringValue final : public Value<IKVCFStringValue> {
public:
    using Value::Value;

    STDMETHODIMP Get(BSTR* text) override {
        const CCritSecLock guard(&contentLock);
        return text_.CopyTo(text);
    }

    STDMETHODIMP Set(BSTR text) override try {
        Bstr copy(text);
        const CCritSecLock guard(&contentLock);
        text_ = std::move(copy);
        return S_OK;
    }
    CATCH_RETURN()

private:
    bool HasSameContent(IKVCFStringValue* other) override {
        Bstr text;
        if (FAILED(other->Get(text.Put()))) return false;
        const CCritSecLock guard(&contentLock);
        return text.View() == text_.View();
    }

    Bstr text_;
};

class CListValue final : public Value<IKVCFListValue> {
public:
    using Value::Value;

    STDMETHODIMP GetCount(long* count) override {
        const CCritSecLock guard(&contentLock);
        return SetOut(count, static_cast<long>(items_.size()));
    }

    STDMETHODIMP GetAt(long index, IKVCFPropertyValue** item) override {
        RETURN_IF_FAILED(ClearOut(item));
        const CCritSecLock guard(&contentLock);
        return IsIndexOf(items_, index) ? SetOut(item, items_[index]) : E_INVALIDARG;
    }

    STDMETHODIMP Reserved10() override { return E_NOTIMPL; }

    STDMETHODIMP Append(IKVCFPropertyValue* item) override try {
        if (!HasType(item, *type_.elementType)) return E_INVALIDARG;
        const CCritSecLock guard(&contentLock);
        items_.emplace_back(item);
        return S_OK;
    }
    CATCH_RETURN()

private:
    bool HasSameContent(IKVCFListValue* other) override {
        for (long i = 0;; ++i) {
            ValuePtr mine;
            ValuePtr theirs;
            GetAt(i, &mine);
            other->GetAt(i, &theirs);
            if (!mine || !theirs) return !mine && !theirs;
            if (!AreEqual(mine.Get(), theirs.Get())) return false;
        }
    }

    std::vector<ValuePtr> items_;
};

class CCompoundValue final : public Value<IKVCFCompoundValue> {
public:
    explicit CCompoundValue(const TypeInfo& type) : Value(type) {
        fields_.reserve(type.fields.size());
        for (const FieldInfo& field : type.fields) fields_.push_back(MakeValue(field.type));
    }

    STDMETHODIMP GetField(BSTR name, IKVCFPropertyValue** value) override {
        RETURN_IF_FAILED(ClearOut(value));
        const std::size_t index = IndexOf(name);
        const CCritSecLock guard(&contentLock);
        return index < fields_.size() ? SetOut(value, fields_[index]) : E_INVALIDARG;
    }

    STDMETHODIMP SetField(BSTR name, IKVCFPropertyValue* value) override {
        const std::size_t index = IndexOf(name);
        if (index >= fields_.size() || !HasType(value, type_.fields[index].type)) return E_INVALIDARG;
        ValuePtr field(value);
        const CCritSecLock guard(&contentLock);
        fields_[index].Swap(field);
        return S_OK;
    }

private:
    std::size_t IndexOf(const wchar_t* name) const {
        const std::wstring_view wanted = NullToEmpty(name);
        return std::ranges::find(type_.fields, wanted, &FieldInfo::name) - type_.fields.begin();
    }

    bool HasSameContent(IKVCFCompoundValue* other) override {
        return std::ranges::all_of(type_.fields, [&](const FieldInfo& field) {
            const Bstr name(field.name);
            ValuePtr mine;
            ValuePtr theirs;
            return SUCCEEDED(GetField(name.Get(), &mine)) && SUCCEEDED(other->GetField(name.Get(), &theirs)) &&
                   AreEqual(mine.Get(), theirs.Get());
        });
    }

    std::vector<ValuePtr> fields_;
};

ValuePtr MakeValue(const TypeInfo& type) {
    switch (type.kind) {
    case ValueKindLong: return Make<CNumberValue<IKVCFLongValue, long>>(type);
    case ValueKindBoolean: return Make<CNumberValue<IKVCFBooleanValue, VARIANT_BOOL>>(type);
    case ValueKindInt64: return Make<CNumberValue<IKVCFInt64Value, LONGLONG>>(type);
    case ValueKindDouble: return Make<CNumberValue<IKVCFDoubleValue, double>>(type);
    case ValueKindList: return Make<CListValue>(type);
    case ValueKindCompound: return Make<CCompoundValue>(type);
    default: return Make<CStringValue>(type);
    }
}

}  // namespace

STDMETHODIMP CValueFactory::CreateValue(BSTR typeName, IKVCFPropertyValue** value) try {
    RETURN_IF_FAILED(ClearOut(value));
    const TypeInfo* const type = FindType(NullToEmpty(typeName));
    return type ? SetOut(value, MakeValue(*type).Detach()) : E_INVALIDARG;
}
CATCH_RETURN()

}  // namespace kvds::framework
