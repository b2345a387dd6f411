#include "module/ProviderTable.h"

#include <initializer_list>

#include "foundation/AccessorNames.h"
#include "foundation/ProviderRegistration.h"
#include "foundation/com/Com.h"
#include "foundation/com/Registry.h"

namespace kvds {
namespace {

using namespace ProviderRegistration;

struct ProviderRow {
    const CLSID& clsid;
    const wchar_t* registrationId;
    const wchar_t* scheme;
    const wchar_t* accessorName;
    const wchar_t* displayName;

    bool ServesUris() const { return scheme != nullptr; }
    const GUID& Category() const { return ServesUris() ? UriAccessCategory : DirAccCategory; }
};

/// In place of the scheme: the provider serves the children of directories.
[[maybe_unused]] constexpr const wchar_t* Children = nullptr;

const std::initializer_list<ProviderRow> Providers = {};

HRESULT RegisterProvider(IKVCFProviderRegistry* registry, REFGUID id, const ProviderRow& row) {
    ComPtr<IKVCFProviderRegistrationWriter> writer;
    RETURN_IF_FAILED(registry->CreateRegistration(id, row.Category(), &writer));
    const auto set = [&](BSTR name, const wchar_t* value) { return writer->SetAttribute(name, Bstr(value).Get()); };

    RETURN_IF_FAILED(writer->SetVendor(OwnVendor));
    RETURN_IF_FAILED(writer->SetName(Bstr(row.displayName).Get()));
    RETURN_IF_FAILED(writer->SetVersion(Bstr(L"1.0").Get()));
    if (row.ServesUris()) {
        RETURN_IF_FAILED(set(ProviderType, UriAccess));
        RETURN_IF_FAILED(set(Schema, row.scheme));
        RETURN_IF_FAILED(set(ObjectType, row.accessorName));
    } else {
        RETURN_IF_FAILED(set(ProviderType, DirAcc));
        RETURN_IF_FAILED(set(DirAcc, row.accessorName));
    }
    RETURN_IF_FAILED(set(Priority, L"0.5"));
    RETURN_IF_FAILED(set(Clsid, GuidToText(row.clsid).c_str()));
    return writer->Commit();
}

HRESULT UnregisterProvider(IKVCFProviderRegistry* registry, REFGUID id, const ProviderRow& row) {
    return registry->RemoveRegistration(id, row.Category());
}

HRESULT ForEachProvider(decltype(RegisterProvider) action) {
    ComPtr<IKVCFProviderRegistry> registry;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFProviderRegistry, IID_PPV_ARGS(&registry)));
    for (const ProviderRow& row : Providers) {
        GUID id{};
        RETURN_IF_FAILED(IIDFromString(row.registrationId, &id));
        RETURN_IF_FAILED(action(registry.Get(), id, row));
    }
    return S_OK;
}

}  // namespace

HRESULT RegisterProviders() {
    return ForEachProvider(RegisterProvider);
}

HRESULT UnregisterProviders() {
    return ForEachProvider(UnregisterProvider);
}

}  // namespace kvds
