/*
 * Checks a COM server from a client's side, through class objects, the registry and calls across
 * apartments. The tests follow what keeps the module loaded, ask it for classes directly, create
 * the classes registered under its ProgID prefix and count the rows of its provider registry. One
 * test puts a small query object in another apartment and calls it through a proxy to see how
 * record arrays are marshalled. The registry tests need the server to be registered on the
 * machine.
 */
#include <map>

#include "foundation/ProviderRegistration.h"
#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Registry.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/text/Text.h"
#include "support/Apartments.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

// The first half leaves just the lock, the second just the object, so that each is shown to hold
// the module by itself. The lock taken through the first factory is undone through a second one,
// which means that the count belongs to the module and not to a factory object.
TEST(Module, StaysLoadedWhileAnObjectOrALockLives) {
    ComPtr<IClassFactory> factory;
    ASSERT_OK(CoGetClassObject(CLSID_KVDSMetaDataFactoryRegistry, CLSCTX_ALL, nullptr, IID_PPV_ARGS(&factory)));
    ComPtr<IUnknown> object;
    ASSERT_OK(factory->CreateInstance(nullptr, IID_PPV_ARGS(&object)));
    ASSERT_OK(factory->LockServer(TRUE));
    factory.Reset();
    object.Reset();
    EXPECT_HR(S_FALSE, CanUnloadNow());

    ASSERT_OK(CoGetClassObject(CLSID_KVDSMetaDataFactoryRegistry, CLSCTX_ALL, nullptr, IID_PPV_ARGS(&factory)));
    ASSERT_OK(factory->CreateInstance(nullptr, IID_PPV_ARGS(&object)));
    ASSERT_OK(factory->LockServer(FALSE));
    factory.Reset();
    EXPECT_HR(S_FALSE, CanUnloadNow());
    object.Reset();
    EXPECT_OK(CanUnloadNow());
}

// An interface id serves as the class id here, which is how COM asks a proxy DLL for its factory.
TEST(Module, HandsOutItsProxyFactoryAndRefusesOtherClasses) {
    ComPtr<IPSFactoryBuffer> proxies;
    ASSERT_OK(CoGetClassObject(IID_IKVDSBgScannerControl2, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&proxies)));

    decltype(DllGetClassObject)* getClassObject = nullptr;
    // GetModuleHandleW finds the DLL only if it is already in the process and adds no reference to
    // it. Calling the export directly leaves COM's registry lookup out, so the error codes below
    // are the DLL's own.
    ASSERT_TRUE(BindExport(GetModuleHandleW(L"KVDataServices.dll"), "DllGetClassObject", getClassObject));
    ComPtr<IClassFactory> factory;
    EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE, getClassObject(CLSID_KVCFUri, IID_PPV_ARGS(&factory)));
    EXPECT_HR(E_POINTER, getClassObject(CLSID_KVDSMetaDataFactoryRegistry, IID_IClassFactory, nullptr));
}

/// The classes whose ProgID is one of ours, by class id. Other tests' processes may add and remove class keys at the
/// same time, and an enumeration by index then sees a key twice or not at all; so it is repeated until it holds still.
std::map<std::wstring, std::wstring> OurRegisteredClasses() {
    // One pass over HKEY_CLASSES_ROOT\CLSID. If the key can't be opened the map is empty, and a
    // class without a ProgID is passed over.
    const auto enumerate = [] {
        std::map<std::wstring, std::wstring> found;
        HKEY opened = nullptr;
        if (RegOpenKeyW(HKEY_CLASSES_ROOT, L"CLSID", &opened) != ERROR_SUCCESS) return found;
        const UniqueRegistryKey all(opened);
        wchar_t id[MAX_PATH];
        for (DWORD i = 0; RegEnumKeyW(all.get(), i, id, MAX_PATH) == ERROR_SUCCESS; ++i) {
            const auto progId = GetRegistryText(all.get(), id + std::wstring(L"\\ProgID"), nullptr);
            // The map is keyed by class id, so a key that one pass sees twice still counts once.
            if (progId && progId->starts_with(L"KVDataServices.")) found.emplace(id, *progId);
        }
        return found;
    };
    auto found = enumerate();
    // At least two passes are made, and the loop ends when two in a row agree. The moved-from map
    // is assigned anew before it is compared again.
    for (auto again = enumerate(); again != found; again = enumerate()) found = std::move(again);
    return found;
}

TEST(Module, CreatesEveryClassThatItRegistersAndEntersEveryProvider) {
    const auto classes = OurRegisteredClasses();
    for (const auto& [id, progId] : classes) {
        CLSID clsid{};
        ASSERT_OK(CLSIDFromString(id.c_str(), &clsid));
        EXPECT_NO_THROW(Create<IUnknown>(clsid)) << ToUtf8(progId);
    }
    // The loop above can't notice a class that was never registered, so the number is pinned too.
    // It has to change whenever a class is added or removed.
    EXPECT_EQ(classes.size(), 23u);

    std::vector<int> providers;
    std::wstring launchItemName;
    const auto registry = Create<IKVCFProviderRegistry>(CLSID_KVCFProviderRegistry);
    // The order of the categories is the order of the counts expected below: 26 rows for the
    // first, 8 for the second.
    for (const GUID& category : {ProviderRegistration::UriAccessCategory, ProviderRegistration::DirAccCategory}) {
        ComPtr<IKVCFProviderRegistrationEnumerator> rows;
        ASSERT_OK(registry->EnumRegistrations(category, &rows));
        providers.push_back(0);
        // The enumerator starts before the first row, so MoveNext has to come before GetCurrent.
        // The comma drops its HRESULT and lets `more` decide.
        for (VARIANT_BOOL more = VARIANT_FALSE; rows->MoveNext(&more), more; ++providers.back()) {
            ComPtr<IKVCFProviderRegistration> row;
            ComPtr<IKVCFProviderAttributes> attributes;
            Bstr vendor, version, name, priority;
            ASSERT_OK(rows->GetCurrent(&row));
            ASSERT_OK(row->GetAttributes(&attributes));
            ASSERT_OK(row->GetVendor(vendor.Put()));
            ASSERT_OK(row->GetVersion(version.Put()));
            ASSERT_OK(row->GetName(name.Put()));
            ASSERT_OK(attributes->GetAttribute(Bstr(L"Priority").Get(), priority.Put()));
            EXPECT_EQ(vendor.View(), L"Keva AG");
            EXPECT_EQ(version.View(), L"1.0");
            EXPECT_EQ(priority.View(), L"0.5");
            // The prefix only picks the row. The full name is compared after the loop, so that its
            // three trailing tabs are tested as well.
            if (name.View().starts_with(L"LocalFS UriAccess file/LaunchItem")) launchItemName = name.ToString();
        }
    }
    EXPECT_THAT(providers, testing::ElementsAre(26, 8));
    EXPECT_EQ(launchItemName, L"LocalFS UriAccess file/LaunchItem\t\t\t");
}

// A query whose GetIds invents as many records as it is asked for.
class NumberedQuery final : public ComObject<IKVCFQuery> {
public:
    STDMETHODIMP HasMatches(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSortedIds(IKVCFStringList*, VARIANT_BOOL, long, long*, KVCFQueryRecord**) override {
        return E_NOTIMPL;
    }

    // Array and strings are allocated for the caller, who frees the array with CoTaskMemFree and
    // each string with SysFreeString.
    STDMETHODIMP GetIds(long maximum, long* count, KVCFQueryRecord** records) override {
        *count = maximum;
        *records = static_cast<KVCFQueryRecord*>(CoTaskMemAlloc(maximum * sizeof(KVCFQueryRecord)));
        // The ids start at 1 << 40, so a proxy that carried only 32 bits would deliver 0.
        for (long i = 0; i < maximum; ++i) (*records)[i] = {SysAllocString(L"uri"), nullptr, 1LL << (40 + i), 0};
        return S_OK;
    }
};

TEST(Module, TheFrameworksProxiesCarryArraysOfRecords) {
    ApartmentThread home;
    CAgileGITPtr<IKVCFQuery> holder;
    // The object is made on the other thread and so belongs to that apartment. The temporary
    // pointer is gone after this statement, which leaves the holder to keep the object alive.
    home.Run([&] { ThrowIfFailed(holder.Attach(Make<NumberedQuery>().Get())); });
    ComPtr<IKVCFQuery> proxy;
    ASSERT_OK(holder.CopyTo(&proxy));

    long count = 0;
    KVCFQueryRecord* records = nullptr;
    ASSERT_OK(proxy->GetIds(2, &count, &records));
    // This frees the array alone; the strings inside it are released one by one at the end.
    const CoTaskMemPtr<KVCFQueryRecord> owner(records);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(records[1].uri, L"uri");
    EXPECT_EQ(records[1].id, 1LL << 41);
    for (long i = 0; i < count; ++i) SysFreeString(records[i].uri);
}

}  // namespace
}  // namespace kvds::test
