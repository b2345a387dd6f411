/*
 * Enters the library's providers in the framework's provider registry and removes them again, both
 * from one table. Each row pairs a class with an accessor name, for URIs of a scheme or for the
 * children of directories, so a class has as many rows as it has such pairs. RegisterProviders and
 * UnregisterProviders send the rows through ForEachProvider, which opens the registry, parses the
 * row's id and calls the action for that direction. The calling thread must already be in a COM
 * apartment; CKVDataServicesModule enters one first.
 */
#include "module/ProviderTable.h"

#include "foundation/AccessorNames.h"
#include "foundation/ProviderRegistration.h"
#include "foundation/com/Com.h"
#include "foundation/com/Registry.h"

namespace kvds {
namespace {

using namespace ProviderRegistration;

struct ProviderRow {
    const CLSID& clsid;
    // The registration's identity, as text in braces. Removal finds the entry by it, so once a row
    // has been registered, changing the text puts the old entry beyond the reach of
    // UnregisterProvider.
    const wchar_t* registrationId;
    // A URI scheme, `Any`, or `Children`, which is null and marks a provider for directories.
    const wchar_t* scheme;
    // Stored under ObjectType for a URI provider and under DirAcc for a directory provider; `Any`
    // may stand here too.
    const wchar_t* accessorName;
    const wchar_t* displayName;

    bool ServesUris() const { return scheme != nullptr; }
    // Decided by the scheme and not by the class: CLSID_KVDSUriAccessProviderGetObjectThumbnail
    // has a row with `Any`, filed under UriAccessCategory, and one with `Children`, filed under
    // DirAccCategory.
    const GUID& Category() const { return ServesUris() ? UriAccessCategory : DirAccCategory; }
};

/// In place of the scheme: the provider serves the children of directories.
constexpr const wchar_t* Children = nullptr;

// Rows are handled from top to bottom, and a failure keeps those below it from being reached. Each
// id occurs once, even where rows share a class. A new row needs a fresh id, and its class an
// entry in ClassTable.cpp.
constexpr ProviderRow Providers[] = {
    {CLSID_KVDSUriAccessProviderLocalFS, L"{B91682BB-03EF-4F12-BFFE-A0FEC68FBE59}", L"file", Accessor::BasicDirEntry,
     L"LocalFS UriAccessUri file/BasicDirEntry"},
    {CLSID_KVDSUriAccessProviderLocalFS, L"{9C550683-D140-4714-B4A1-F2A60051939B}", L"file", Accessor::Directory,
     L"LocalFS UriAccess file/Directory"},
    {CLSID_KVDSUriAccessProviderLocalFS, L"{FF8809A2-0BC8-412D-B6BA-D4ADE31483A1}", L"file",
     Accessor::LowLevelCreateStream, L"LocalFS UriAccess file/LowLevelCreateStream"},
    {CLSID_KVDSUriAccessProviderLocalFS, L"{2CC89E46-045C-43EA-A3EA-D3B2585EF358}", L"file", Accessor::BasicInfo,
     L"LocalFS UriAccess file/BasicInfo"},
    {CLSID_KVDSUriAccessProviderLocalFS, L"{E3384BC9-450D-4719-81F8-AD4B4C779C29}", L"file", Accessor::SourceInfo,
     L"LocalFS UriAccess file/SourceInfo"},
    {CLSID_KVDSUriAccessProviderLocalFS, L"{B5FECF4C-A403-4D1E-BE21-67181880B679}", L"file",
     Accessor::GetDirectoryEnumerator, L"LocalFS UriAccess file/GetDirectoryEnumerator"},
    {CLSID_KVDSUriAccessProviderLocalFS, L"{CEE5AEAE-5066-40CC-B28D-E4108129FE4A}", L"file", Accessor::LaunchItem,
     L"LocalFS UriAccess file/LaunchItem\t\t\t"},
    {CLSID_KVDSUriAccessProviderIndexStore, L"{B6349B50-EAF2-43D6-B846-568E229AD905}", L"kvdsis",
     Accessor::BasicDirEntry, L"IndexStore UriAccess kvdsis/BasicDirEntry"},
    {CLSID_KVDSUriAccessProviderIndexStore, L"{A322517C-D3D8-479F-9EED-F29C6F0017A4}", L"kvdsis", Accessor::Directory,
     L"IndexStore UriAccess kvdsis/Directory"},
    {CLSID_KVDSUriAccessProviderIndexStore, L"{F571088E-0DC6-4C80-8F34-440BBB5AED44}", L"kvdsis",
     Accessor::LowLevelGetMetaData, L"IndexStore UriAccess kvdsis/LowLevelGetMetaData"},
    {CLSID_KVDSUriAccessProviderIndexStore, L"{126A51B8-9A57-4BDD-BB87-44881B92793C}", L"kvdsis", Accessor::BasicInfo,
     L"IndexStore UriAccess kvdsis/BasicInfo"},
    {CLSID_KVDSUriAccessProviderIndexStore, L"{927E3C8A-FD5A-4F51-B82F-A9723F3E3D4B}", L"kvdsis", Accessor::SourceInfo,
     L"IndexStore UriAccess kvdsis/SourceInfo"},
    {CLSID_KVDSUriAccessProviderIndexStore, L"{A002D705-4C38-43BA-9BCE-070C3A7F299B}", Any, Accessor::MetaDataControl,
     L"IndexStore UriAccess */MetaDataControl"},
    {CLSID_KVDSUriAccessProviderGenericStream, L"{86D2C0FD-11F6-4ABF-B01A-345C34945B69}", Any, Accessor::Stream,
     L"GenericStream UriAccess */Stream"},
    {CLSID_KVDSUriAccessProviderGenericStream, L"{55CF1087-756C-4671-A81E-77BB44B56AB0}", Any, Accessor::CreateStream,
     L"GenericStream UriAccess */CreateStream"},
    {CLSID_KVDSDirAccProviderGenericStream, L"{8B8CEA86-D1F0-476C-AD9D-4066F4FD8231}", Children, Accessor::Stream,
     L"GenericStream DirAcc Stream"},
    {CLSID_KVDSDirAccProviderGenericStream, L"{1C8EA157-1E4F-4F33-A0A4-CA9E5EB4E607}", Children, Accessor::CreateStream,
     L"GenericStream DirAcc CreateStream"},
    {CLSID_KVDSUriAccessProviderHTTPStream, L"{1DB43929-0C79-4F57-B6A8-008B27998097}", L"http",
     Accessor::LowLevelCreateStream, L"HTTP Stream UriAccess http/LowLevelCreateStream"},
    {CLSID_KVDSUriAccessProviderHTTPStream, L"{854B09C0-A3C0-47EC-956B-E086538A0509}", L"http", Accessor::SourceInfo,
     L"HTTP Stream UriAccess http/SourceInfo"},
    {CLSID_KVDSUriAccessProviderHTTPStream, L"{361EF30A-1461-4BEA-87D6-AF4F4DDB052C}", L"https",
     Accessor::LowLevelCreateStream, L"HTTP Stream UriAccess https/LowLevelCreateStream"},
    {CLSID_KVDSUriAccessProviderHTTPStream, L"{0573202D-47C1-4F86-85A9-0B3A95F4D39E}", L"https", Accessor::SourceInfo,
     L"HTTP Stream UriAccess https/SourceInfo"},
    {CLSID_KVDSUriAccessProviderHTTPStream, L"{F96EC412-6C35-46F8-BD1A-50C60CCD64E1}", L"shout",
     Accessor::LowLevelCreateStream, L"HTTP Stream UriAccess shout/LowLevelCreateStream"},
    {CLSID_KVDSUriAccessProviderHTTPStream, L"{76126A09-B209-4A07-8DC7-84067314549D}", L"shout", Accessor::SourceInfo,
     L"HTTP Stream UriAccess shout/SourceInfo"},
    {CLSID_KVDSUriAccessProviderWML, L"{6C6C5CCD-0C5D-4822-B876-7556BC27E459}", L"wml", Accessor::Directory,
     L"Windows ML UriAccess wml/Directory"},
    {CLSID_KVDSUriAccessProviderGetObjectMetaData, L"{A74D7F99-3B3C-4F57-BEE4-24F5B309ECED}", Any,
     Accessor::GetObjectMetaData, L"GetObjectMetaData UriAccess */GetObjectMetaData"},
    {CLSID_KVDSDirAccProviderGetObjectMetaData, L"{4887E9AE-D0DB-49EF-8532-439A1AC528F3}", Children,
     Accessor::GetObjectMetaData, L"GetObjectMetaData DirAcc GetObjectMetaData"},
    {CLSID_KVDSUriAccessProviderGetObjectThumbnail, L"{43E0A833-6DE9-4FA9-8562-8D29072831B5}", Any,
     Accessor::GetObjectThumbnail, L"GetObjectThumbnail UriAccess */GetObjectThumbnail"},
    {CLSID_KVDSUriAccessProviderGetObjectThumbnail, L"{26E14788-82EC-467C-912A-559740DDF563}", Children,
     Accessor::GetObjectThumbnail, L"GetObjectThumbnail DirAcc GetObjectThumbnail"},
    {CLSID_KVDSUriAccessProviderGetObjectMediaType, L"{FD1E66D1-93A3-4840-8B62-83FE7570169C}", Any,
     Accessor::GetObjectMediaType, L"GetObjectMediaType UriAccess */GetObjectMediaType"},
    {CLSID_KVDSUriAccessProviderGetObjectMediaType, L"{4BBF0812-168D-4FA9-A64F-C509874FE40E}", Children,
     Accessor::GetObjectMediaType, L"GetObjectMediaType DirAcc GetObjectMediaType"},
    {CLSID_KVDSDirAccProviderGetDirectoryEnumerator, L"{F4AD57E6-C482-48E7-9169-03FDF754E3B0}", Children,
     Accessor::GetDirectoryEnumerator, L"GetDirectoryEnumerator DirAcc GetDirectoryEnumerator"},
    {CLSID_KVDSDirAccProviderGetFindFileEnumerator, L"{B8B54870-52DE-4B24-8CC7-DC9358F68F21}", Children,
     Accessor::GetFindFileEnumerator, L"GetFindFileEnumerator DirAcc GetFindFileEnumerator"},
    {CLSID_KVDSDirAccProviderMiscDefaults, L"{0568B316-BDEC-43B1-9CA6-59F4AE12D446}", Children, Any,
     L"MiscDefaults DirAcc *"},
    {CLSID_KVDSUriAccessProviderOutlook, L"{DA193746-73C3-4265-8962-48AC7CB85F1D}", L"outlook", Any,
     L"Outlook UriAccessUri outlook/*"},
};

// Fills a new registration through its writer and then commits it. The first row, for example,
// goes to UriAccessCategory with ProviderType UriAccess, Schema "file" and ObjectType
// Accessor::BasicDirEntry.
HRESULT RegisterProvider(IKVCFProviderRegistry* registry, REFGUID id, const ProviderRow& row) {
    ComPtr<IKVCFProviderRegistrationWriter> writer;
    RETURN_IF_FAILED(registry->CreateRegistration(id, row.Category(), &writer));
    // The temporary Bstr lives until SetAttribute returns, so the call gets a real BSTR that stays
    // valid throughout and is released afterwards.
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
        // DirAcc plays two parts: in the line above it is the provider type, and here it is the
        // name of the attribute that holds the accessor.
        RETURN_IF_FAILED(set(DirAcc, row.accessorName));
    }
    RETURN_IF_FAILED(set(Priority, L"0.5"));
    RETURN_IF_FAILED(set(Clsid, GuidToText(row.clsid).c_str()));
    // Comes last, so a step that fails above returns without committing a half-filled
    // registration.
    return writer->Commit();
}

// Needs no writer: id and category, the same pair that CreateRegistration was given, name the
// entry. The row parameter is there for the category and to match RegisterProvider, so that
// ForEachProvider can take either.
HRESULT UnregisterProvider(IKVCFProviderRegistry* registry, REFGUID id, const ProviderRow& row) {
    return registry->RemoveRegistration(id, row.Category());
}

// As a parameter, the function type `decltype(RegisterProvider)` becomes a pointer to function, so
// an action with another signature does not compile.
HRESULT ForEachProvider(decltype(RegisterProvider) action) {
    ComPtr<IKVCFProviderRegistry> registry;
    // One registry object serves all rows; if it cannot be created, no row is touched.
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFProviderRegistry, IID_PPV_ARGS(&registry)));
    for (const ProviderRow& row : Providers) {
        GUID id{};
        // Parses the text before the action runs, so a malformed id ends the loop with an error
        // and never reaches the registry as a zero GUID.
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
