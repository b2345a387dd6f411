#include "framework/values/PropertyType.h"

#include "foundation/com/ValueTypes.h"
#include "framework/Cursor.h"

namespace kvds::framework {
namespace {

constexpr TypeInfo String{ValueType::String.View(), ValueKindString};
constexpr TypeInfo Long{ValueType::Long.View(), ValueKindLong};
constexpr TypeInfo Boolean{ValueType::Boolean.View(), ValueKindBoolean};
constexpr TypeInfo Int64{ValueType::Int64.View(), ValueKindInt64};
constexpr TypeInfo Double{ValueType::Double.View(), ValueKindDouble};

// The order of a type's fields is that of the serialized form, and so of every stored value.
constexpr FieldInfo DateTimeFields[] = {
    {Field::Ticks.View(), Int64}, {Field::Year.View(), Long},   {Field::Month.View(), Long},  {Field::Day.View(), Long},
    {Field::Hour.View(), Long},   {Field::Minute.View(), Long}, {Field::Second.View(), Long},
};
constexpr FieldInfo DimensionFields[] = {{Field::Width.View(), Long}, {Field::Height.View(), Long}};
constexpr FieldInfo LongPairFields[] = {{Field::First.View(), Long}, {Field::Second.View(), Long}};
constexpr FieldInfo StringPairFields[] = {{Field::First.View(), String}, {Field::Second.View(), String}};
constexpr FieldInfo AddressFields[] = {
    {Field::Street.View(), String},          {Field::PostalCode.View(), String}, {Field::City.View(), String},
    {Field::StateOrProvince.View(), String}, {Field::Country.View(), String},
};

constexpr TypeInfo DateTime{ValueType::DateTime.View(), ValueKindCompound, DateTimeFields};
constexpr TypeInfo Dimension{ValueType::Dimension.View(), ValueKindCompound, DimensionFields};
constexpr TypeInfo LongPair{ValueType::LongPair.View(), ValueKindCompound, LongPairFields};
constexpr TypeInfo StringPair{ValueType::StringStringPair.View(), ValueKindCompound, StringPairFields};
constexpr TypeInfo Address{ValueType::Address.View(), ValueKindCompound, AddressFields};

// A bare list cannot be read back from the serialized form, so each list is the one field of a compound type.
constexpr TypeInfo Strings{.name = L"", .kind = ValueKindList, .elementType = &String};
constexpr TypeInfo StringPairs{.name = L"", .kind = ValueKindList, .elementType = &StringPair};
constexpr FieldInfo StringListFields[] = {{Field::MultiValue.View(), Strings}};
constexpr FieldInfo PairListFields[] = {{Field::MultiValue.View(), StringPairs}};

constexpr TypeInfo StringList{ValueType::StringList.View(), ValueKindCompound, StringListFields};
constexpr TypeInfo PairList{ValueType::StringStringPairList.View(), ValueKindCompound, PairListFields};
/// Pairs of a language and the text in it.
constexpr TypeInfo MultiLangString{ValueType::MultiLangString.View(), ValueKindCompound, PairListFields};

constexpr const TypeInfo* NamedTypes[] = {&String,     &Long,      &Boolean,        &Int64,      &Double,
                                          &DateTime,   &Dimension, &LongPair,       &StringPair, &Address,
                                          &StringList, &PairList,  &MultiLangString};

class CFieldDescriptor final : public ComObject<IKVCFFieldDescriptor, IKVCFFreeThreaded> {
public:
    explicit CFieldDescriptor(const FieldInfo& field) : field_(field) {}

    STDMETHODIMP GetName(BSTR* name) override { return CopyToBstr(name, field_.name); }
    STDMETHODIMP GetType(IKVCFPropertyType** type) override { return CreateObject<CPropertyType>(type, field_.type); }

private:
    const FieldInfo& field_;
};

}  // namespace

const TypeInfo* FindType(std::wstring_view name) {
    for (const TypeInfo* type : NamedTypes) {
        if (type->name == name) return type;
    }
    return nullptr;
}

bool HasType(IKVCFPropertyValue* value, const TypeInfo& type) {
    ComPtr<IKVCFPropertyType> stated;
    Bstr name;
    if (!value || FAILED(value->GetType(&stated)) || FAILED(stated->GetName(name.Put()))) return false;
    if (!type.elementType) return name.View() == type.name;

    ComPtr<IKVCFPropertyType> element;
    return SUCCEEDED(stated->GetElementType(&element)) && SUCCEEDED(element->GetName(name.Put())) &&
           name.View() == type.elementType->name;
}

STDMETHODIMP CPropertyType::GetElementType(IKVCFPropertyType** type) {
    RETURN_IF_FAILED(ClearOut(type));
    return type_.elementType ? CreateObject<CPropertyType>(type, *type_.elementType) : E_FAIL;
}

STDMETHODIMP CPropertyType::GetField(long index, IKVCFFieldDescriptor** field) {
    RETURN_IF_FAILED(ClearOut(field));
    return IsIndexOf(type_.fields, index) ? CreateObject<CFieldDescriptor>(field, type_.fields[index]) : E_INVALIDARG;
}

}  // namespace kvds::framework
