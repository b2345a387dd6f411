#include "sources/outlook/OutlookMetaData.h"

#include <algorithm>

#include "foundation/com/Com.h"
#include "foundation/properties/Keys.h"
#include "sources/outlook/OutlookValues.h"

namespace kvds {
namespace {

constexpr GUID PSETID_Task{0x00062003, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID PSETID_Address{0x00062004, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

/// Each store gives named properties ids of its own choice, from this one upwards.
constexpr ULONG FirstNamedPropertyId = 0x8000;

struct PropertyName {
    const GUID& set;
    LONG id;
};

constexpr PropertyName Email1DisplayName{PSETID_Address, 0x8080};
constexpr PropertyName Email1Address{PSETID_Address, 0x8083};
constexpr PropertyName Email2DisplayName{PSETID_Address, 0x8090};
constexpr PropertyName Email2Address{PSETID_Address, 0x8093};
constexpr PropertyName Email3DisplayName{PSETID_Address, 0x80A0};
constexpr PropertyName Email3Address{PSETID_Address, 0x80A3};
constexpr PropertyName StartDate{PSETID_Task, 0x8104};
constexpr PropertyName DueDate{PSETID_Task, 0x8105};
constexpr PropertyName Complete{PSETID_Task, 0x811C};

constexpr std::pair<const wchar_t*, const wchar_t*> MediaClasses[] = {
    {L"IPM.Note", EmailMediaClass},
    {L"IPM.Contact", L"object.item.applicationItem.contact"},
    {L"IPM.StickyNote", L"object.item.applicationItem.document.textDocument"},
    {L"IPM.Task", L"object.item.applicationItem.task"},
};

constexpr std::pair<ULONG, const wchar_t*> TaggedKeys[] = {
    {PR_CREATION_TIME, Key::CreationTime},
    {PR_LAST_MODIFICATION_TIME, Key::ModificationTime},
    {PR_SUBJECT_W, Key::Subject},
    {PR_TITLE_W, Key::JobTitle},
    {PR_SUBJECT_W, Key::Name},
    {PR_SURNAME_W, Key::Surname},
    {PR_GIVEN_NAME_W, Key::GivenName},
    {PR_MIDDLE_NAME_W, Key::MiddleName},
    {PR_BUSINESS_HOME_PAGE_W, Key::HomePage},
    {PR_BUSINESS_FAX_NUMBER_W, Key::BusinessFax},
    {PR_MOBILE_TELEPHONE_NUMBER_W, Key::MobilePhone},
    {PR_BUSINESS_TELEPHONE_NUMBER_W, Key::BusinessPhone},
    {PR_HOME_TELEPHONE_NUMBER_W, Key::HomePhone},
    {PR_CAR_TELEPHONE_NUMBER_W, Key::CarPhone},
};

constexpr std::pair<PropertyName, const wchar_t*> NamedKeys[] = {
    {StartDate, Key::StartDate},
    {DueDate, Key::DueDate},
    {Complete, Key::Completed},
};

constexpr std::pair<PropertyName, PropertyName> EmailNames[] = {
    {Email1DisplayName, Email1Address},
    {Email2DisplayName, Email2Address},
    {Email3DisplayName, Email3Address},
};

/// The tags are in the order of a PostalAddress.
constexpr std::pair<const wchar_t*, std::array<ULONG, 5>> PostalAddressKeys[] = {
    {Key::HomeAddress,
     {PR_HOME_ADDRESS_STREET_W, PR_HOME_ADDRESS_POSTAL_CODE_W, PR_HOME_ADDRESS_CITY_W,
      PR_HOME_ADDRESS_STATE_OR_PROVINCE_W, PR_HOME_ADDRESS_COUNTRY_W}},
    {Key::BusinessAddress,
     {PR_STREET_ADDRESS_W, PR_POSTAL_CODE_W, PR_LOCALITY_W, PR_STATE_OR_PROVINCE_W, PR_COUNTRY_W}},
    {Key::OtherAddress,
     {PR_OTHER_ADDRESS_STREET_W, PR_OTHER_ADDRESS_POSTAL_CODE_W, PR_OTHER_ADDRESS_CITY_W,
      PR_OTHER_ADDRESS_STATE_OR_PROVINCE_W, PR_OTHER_ADDRESS_COUNTRY_W}},
};

const wchar_t* MediaClassOf(const std::wstring& messageClass) {
    for (const auto& [known, mediaClass] : MediaClasses) {
        if (messageClass == known) return mediaClass;
    }
    return L"object.item";
}

class COutlookLowLevelGetMetaData final : public ComObject<IKVDSLowLevelGetMetaData> {
public:
    HRESULT Initialize(const OutlookContextPtr& context, IMAPIProp* object, const std::wstring& uri) {
        context_ = context;
        object_ = object;
        uri_ = uri;
        return FindNamedProperties();
    }

    STDMETHODIMP GetMetaData(long flags, IKVCFMetaData** out) override;

private:
    struct NamedProperty {
        GUID set;
        LONG id;
        ULONG tag;
    };

    const CMapiLibrary& Mapi() const { return context_->Mapi(); }

    HRESULT FindNamedProperties();
    /// PR_NULL when the object lacks the property.
    ULONG TagOf(const PropertyName& name) const;
    HRESULT GetNamedProp(const PropertyName& name, MapiBuffer<SPropValue>& value) const;
    std::optional<std::wstring> GetNamedText(const PropertyName& name) const;
    HRESULT GetText(ULONG tag, std::wstring& text) const { return GetMapiStringProp(Mapi(), object_.Get(), tag, text); }

    HRESULT ReadMediaClass(std::wstring& mediaClass) const;
    void ReadProperty(ULONG tag, const wchar_t* key, OutlookValues& values) const;
    HRESULT ReadSender(OutlookValues& values) const;
    HRESULT ReadRecipients(IMessage* message, OutlookValues& values) const;
    void ReadEmailAddresses(OutlookValues& values) const;
    void ReadPostalAddresses(OutlookValues& values) const;

    OutlookContextPtr context_;
    ComPtr<IMAPIProp> object_;
    std::wstring uri_;
    std::vector<NamedProperty> namedProperties_;
};

STDMETHODIMP COutlookLowLevelGetMetaData::GetMetaData(long /*flags*/, IKVCFMetaData** out) try {
    RETURN_IF_FAILED(ClearOut(out));
    ComPtr<IKVCFMetaData> metaData;
    CPropertyHelper properties;
    RETURN_IF_FAILED(context_->Factories().CreateMetaData(metaData, properties));

    std::wstring mediaClass;
    RETURN_IF_FAILED(ReadMediaClass(mediaClass));

    OutlookValues values;
    values.strings.emplace(Key::UPnPMediaClass.View(), mediaClass);
    values.strings.emplace(Key::OriginalURI.View(), uri_);
    for (const auto& [tag, key] : TaggedKeys) ReadProperty(tag, key, values);
    for (const auto& [name, key] : NamedKeys) ReadProperty(TagOf(name), key, values);
    if (const auto message = TryQuery<IMessage>(object_.Get())) {
        if (mediaClass == EmailMediaClass) RETURN_IF_FAILED(ReadSender(values));
        RETURN_IF_FAILED(ReadRecipients(message.Get(), values));
    }
    ReadEmailAddresses(values);
    ReadPostalAddresses(values);

    values.WriteTo(properties, context_->Factories().Values());
    return SetOut(out, metaData);
}
CATCH_RETURN()

HRESULT COutlookLowLevelGetMetaData::FindNamedProperties() {
    MapiBuffer<SPropTagArray> list(Mapi());
    if (FAILED(object_->GetPropList(MAPI_UNICODE, list.Put()))) RETURN_IF_FAILED(object_->GetPropList(0, list.Put()));

    SPropTagArray* named = list.Get();
    const auto isFixed = [](ULONG tag) { return PROP_ID(tag) < FirstNamedPropertyId; };
    named->cValues -= static_cast<ULONG>(std::ranges::remove_if(TagsOf(named), isFixed).size());
    if (named->cValues == 0) return S_OK;

    ULONG count = 0;
    MapiBuffer<MAPINAMEID*> names(Mapi());
    RETURN_IF_FAILED(object_->GetNamesFromIDs(&named, nullptr, MAPI_NO_STRINGS, &count, names.Put()));
    if (count != named->cValues) return E_FAIL;
    for (ULONG i = 0; i < count; ++i) {
        // A property that is named by a text has no entry.
        const MAPINAMEID* const name = names.Get()[i];
        if (name && name->lpguid && name->ulKind == MNID_ID) {
            namedProperties_.push_back({*name->lpguid, name->Kind.lID, TagsOf(named)[i]});
        }
    }
    return S_OK;
}

ULONG COutlookLowLevelGetMetaData::TagOf(const PropertyName& name) const {
    for (const NamedProperty& property : namedProperties_) {
        if (property.set == name.set && property.id == name.id) return property.tag;
    }
    return PR_NULL;
}

HRESULT COutlookLowLevelGetMetaData::GetNamedProp(const PropertyName& name, MapiBuffer<SPropValue>& value) const {
    const ULONG tag = TagOf(name);
    return tag != PR_NULL ? GetMapiProp(object_.Get(), tag, value) : E_INVALIDARG;
}

std::optional<std::wstring> COutlookLowLevelGetMetaData::GetNamedText(const PropertyName& name) const {
    MapiBuffer<SPropValue> value(Mapi());
    return SUCCEEDED(GetNamedProp(name, value)) ? TextOf(*value.Get()) : std::nullopt;
}

HRESULT COutlookLowLevelGetMetaData::ReadMediaClass(std::wstring& mediaClass) const {
    ULONG objectType = 0;
    RETURN_IF_FAILED(GetMapiLongProp(Mapi(), object_.Get(), PR_OBJECT_TYPE, objectType));
    if (objectType == MAPI_FOLDER) {
        mediaClass = L"object.container";
        return S_OK;
    }
    if (objectType != MAPI_MESSAGE) return E_UNEXPECTED;

    std::wstring messageClass;
    RETURN_IF_FAILED(GetText(PR_MESSAGE_CLASS_W, messageClass));
    mediaClass = MediaClassOf(messageClass);
    return S_OK;
}

void COutlookLowLevelGetMetaData::ReadProperty(ULONG tag, const wchar_t* key, OutlookValues& values) const {
    switch (PROP_TYPE(tag)) {
    case PT_STRING8:
    case PT_UNICODE:
        if (std::wstring text; SUCCEEDED(GetText(tag, text))) values.strings[key] = text;
        break;
    case PT_SYSTIME:
        if (FILETIME time{}; SUCCEEDED(GetMapiTimeProp(Mapi(), object_.Get(), tag, time))) values.times[key] = time;
        break;
    case PT_BOOLEAN:
        if (bool truth{}; SUCCEEDED(GetMapiBooleanProp(Mapi(), object_.Get(), tag, truth)))
            values.booleans[key] = truth;
        break;
    }
}

HRESULT COutlookLowLevelGetMetaData::ReadSender(OutlookValues& values) const {
    MailAddress sender;
    RETURN_IF_FAILED(GetText(PR_SENDER_NAME_W, sender.displayName));
    RETURN_IF_FAILED(GetText(PR_SENDER_EMAIL_ADDRESS_W, sender.address));
    values.pairs.emplace(Key::Sender.View(), std::move(sender));
    return S_OK;
}

HRESULT COutlookLowLevelGetMetaData::ReadRecipients(IMessage* message, OutlookValues& values) const {
    CMailRecipients list;
    RETURN_IF_FAILED(ListRecipients(Mapi(), message, list));
    values.pairLists.emplace(Key::Recipients.View(), std::move(list.recipients));
    return S_OK;
}

void COutlookLowLevelGetMetaData::ReadEmailAddresses(OutlookValues& values) const {
    std::vector<MailAddress> found;
    for (const auto& [displayNameProperty, addressProperty] : EmailNames) {
        const auto displayName = GetNamedText(displayNameProperty);
        const auto address = GetNamedText(addressProperty);
        if (displayName && address) found.push_back({*displayName, *address});
    }
    values.pairLists.emplace(Key::EmailAddresses.View(), std::move(found));
}

void COutlookLowLevelGetMetaData::ReadPostalAddresses(OutlookValues& values) const {
    for (const auto& [key, tags] : PostalAddressKeys) {
        PostalAddress address;
        for (std::size_t i = 0; i < tags.size(); ++i) GetText(tags[i], address[i]);
        if (address != PostalAddress{}) values.postalAddresses[key] = address;
    }
}

}  // namespace

HRESULT CreateOutlookLowLevelGetMetaData(const OutlookContextPtr& context, IMAPIProp* object, const std::wstring& uri,
                                         IUnknown** accessor) {
    return CreateObject<COutlookLowLevelGetMetaData>(accessor, context, object, uri);
}

}  // namespace kvds
