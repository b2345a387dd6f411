#include "access/ProviderList.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/ProviderRegistration.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

using namespace ProviderRegistration;

/// The number that the text begins with, kept between 0 and 1. Unlike wcstod this ignores the host's locale.
void ParsePriority(std::wstring_view text, double& priority) {
    const std::string digits = ToUtf8(text.substr(std::min(text.find_first_not_of(L" \t+"), text.size())));
    double number = NAN;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (!std::isnan(number)) priority = std::clamp(number, 0.0, 1.0);
}

HRESULT ReadRequired(IKVCFProviderAttributes* attributes, BSTR name, std::wstring& text) {
    Bstr value;
    RETURN_IF_FAILED(attributes->GetAttribute(name, value.Put()));
    text = value.View();
    return text.empty() ? E_INVALIDARG : S_OK;
}

HRESULT ParseProviderProperties(IKVCFProviderAttributes* attributes, ProviderRecord& record) {
    if (!attributes) return E_INVALIDARG;
    Bstr type;
    Bstr priority;
    std::wstring clsid;
    RETURN_IF_FAILED(attributes->GetAttribute(ProviderType, type.Put()));
    RETURN_IF_FAILED(attributes->GetAttribute(Priority, priority.Put()));
    RETURN_IF_FAILED(ReadRequired(attributes, Clsid, clsid));
    RETURN_IF_FAILED(CLSIDFromString(clsid.c_str(), &record.clsid));

    ProviderEntry& entry = record.entry;
    ParsePriority(priority.View(), entry.priority);
    if (EqualsIgnoreCase(type.View(), UriAccess.View())) {
        entry.kind = ProviderKind::UriAccess;
        RETURN_IF_FAILED(ReadRequired(attributes, Schema, entry.scheme));
        RETURN_IF_FAILED(ReadRequired(attributes, ObjectType, entry.accessorName));
    } else if (EqualsIgnoreCase(type.View(), DirAcc.View())) {
        entry.kind = ProviderKind::DirectoryAccessor;
        RETURN_IF_FAILED(ReadRequired(attributes, DirAcc, entry.accessorName));
    }
    return S_OK;
}

HRESULT ReadRegistration(IKVCFProviderRegistration* registration, ProviderRecord& record) {
    GUID id{};
    Bstr vendor;
    ComPtr<IKVCFProviderAttributes> attributes;
    RETURN_IF_FAILED(registration->GetId(&id));
    RETURN_IF_FAILED(registration->GetVendor(vendor.Put()));
    RETURN_IF_FAILED(registration->GetAttributes(&attributes));
    record.vendor = vendor.View();
    return ParseProviderProperties(attributes.Get(), record);
}

bool ProviderCandidateLess(ProviderCandidate first, ProviderCandidate second) {
    if (first->entry.priority != second->entry.priority) return first->entry.priority > second->entry.priority;
    const bool firstIsOwn = OwnVendor == first->vendor;
    const bool secondIsOwn = OwnVendor == second->vendor;
    return firstIsOwn != secondIsOwn ? firstIsOwn : ClsidLess()(first->clsid, second->clsid);
}

}  // namespace

HRESULT ProviderList::LoadProvidersOfType(REFGUID category) {
    ComPtr<IKVCFProviderRegistry> registry;
    ComPtr<IKVCFProviderRegistrationEnumerator> registrations;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFProviderRegistry, IID_PPV_ARGS(&registry)));
    RETURN_IF_FAILED(registry->EnumRegistrations(category, &registrations));
    for (;;) {
        VARIANT_BOOL hasCurrent = VARIANT_FALSE;
        RETURN_IF_FAILED(registrations->MoveNext(&hasCurrent));
        if (!hasCurrent) return S_OK;
        ComPtr<IKVCFProviderRegistration> registration;
        RETURN_IF_FAILED(registrations->GetCurrent(&registration));
        RETURN_IF_FAILED(ReadRegistration(registration.Get(), records_.emplace_back()));
    }
}

ProviderCandidates ProviderList::Collect(ProviderKind kind, std::wstring_view scheme,
                                         std::wstring_view accessorName) const {
    ProviderCandidates candidates;
    for (const ProviderRecord& record : records_) {
        const ProviderEntry& entry = record.entry;
        if (entry.kind == kind && EqualsIgnoreCase(entry.scheme, scheme) &&
            EqualsIgnoreCase(entry.accessorName, accessorName)) {
            candidates.insert(std::ranges::upper_bound(candidates, &record, ProviderCandidateLess), &record);
        }
    }
    return candidates;
}

}  // namespace kvds
