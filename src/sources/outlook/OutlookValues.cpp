#include "sources/outlook/OutlookValues.h"

#include "foundation/com/ValueTypes.h"

namespace kvds {
namespace {

constexpr const wchar_t* AddressFields[] = {Field::Street, Field::PostalCode, Field::City, Field::StateOrProvince,
                                            Field::Country};

ComPtr<IKVCFPropertyValue> CreatePair(const CPropertyValueFactory& factory, const MailAddress& pair) {
    const auto value = factory.CreateValue(ValueType::StringStringPair);
    const CStructuredValue fields(&factory, value.Get());
    fields.SetStringField(Field::First, pair.displayName.c_str());
    fields.SetStringField(Field::Second, pair.address.c_str());
    return value;
}

ComPtr<IKVCFPropertyValue> CreatePairList(const CPropertyValueFactory& factory, std::span<const MailAddress> pairs) {
    const auto value = factory.CreateValue(ValueType::StringStringPairList);
    const auto list =
        TryQuery<IKVCFListValue>(CStructuredValue(&factory, value.Get()).GetField(Field::MultiValue).Get());
    if (!list) return nullptr;
    for (const MailAddress& pair : pairs) list->Append(CreatePair(factory, pair).Get());
    return value;
}

ComPtr<IKVCFPropertyValue> CreateAddress(const CPropertyValueFactory& factory, const PostalAddress& address) {
    const auto value = factory.CreateValue(ValueType::Address);
    const CStructuredValue fields(&factory, value.Get());
    for (std::size_t i = 0; i < address.size(); ++i) fields.SetStringField(AddressFields[i], address[i].c_str());
    return value;
}

}  // namespace

void OutlookValues::WriteTo(const CPropertyHelper& properties, const CPropertyValueFactory& factory) const {
    for (const auto& [key, text] : strings) properties.SetString(key.c_str(), text);
    for (const auto& [key, time] : times) properties.SetDateTime(key.c_str(), time);
    for (const auto& [key, pair] : pairs) properties.SetValue(key.c_str(), CreatePair(factory, pair).Get());
    for (const auto& [key, truth] : booleans) properties.SetBoolean(key.c_str(), truth);
    for (const auto& [key, list] : pairLists) {
        if (!list.empty()) properties.SetValue(key.c_str(), CreatePairList(factory, list).Get());
    }
    for (const auto& [key, address] : postalAddresses) {
        properties.SetValue(key.c_str(), CreateAddress(factory, address).Get());
    }
}

}  // namespace kvds
