#include "foundation/com/Handles.h"
#include "foundation/com/Thread.h"
#include "support/Files.h"
#include "support/Test.h"

namespace {

/// Each time that Wine creates an object in another apartment than the caller's, it leaks a reference to the class
/// object. These are the classes whose threading model can call for that.
constexpr const CLSID* HostedClasses[] = {
    &CLSID_KVDSCachedDirectoryFactory,
    &CLSID_KVDSDirAccProviderGetDirectoryEnumerator,
    &CLSID_KVDSDirAccProviderGetFindFileEnumerator,
    &CLSID_KVDSLocalFSLaunchItem,
    &CLSID_KVDSUriAccessFactory,
    &CLSID_KVDSUriAccessProviderGetObjectMediaType,
    &CLSID_KVDSUriAccessProviderGetObjectThumbnail,
    &CLSID_KVDSUriAccessProviderOutlook,
    &CLSID_KVDSVirtualDirectoryFactory,
    &CLSID_KVSearchDataFeedFactory,
    &CLSID_MediaLibraryGetGlobalConfig,
};

void ReleaseLeakedClassObjects(HMODULE module) {
    decltype(DllGetClassObject)* getClassObject = nullptr;
    if (!kvds::BindExport(module, "DllGetClassObject", getClassObject)) return;
    for (const CLSID* clsid : HostedClasses) {
        IClassFactory* classObject = nullptr;
        if (FAILED(getClassObject(*clsid, IID_PPV_ARGS(&classObject)))) continue;
        while (classObject->Release() > 1) continue;
    }
}

}  // namespace

HRESULT kvds::test::CanUnloadNow(const wchar_t* dll) {
    decltype(DllCanUnloadNow)* canUnloadNow = nullptr;
    const HMODULE module = GetModuleHandleW(dll);
    if (module) ReleaseLeakedClassObjects(module);
    return module && BindExport(module, "DllCanUnloadNow", canUnloadNow) ? canUnloadNow() : S_OK;
}

int wmain(int count, wchar_t** arguments) {
    testing::InitGoogleMock(&count, arguments);

    // Each test program gets an index store of its own.
    const kvds::test::TempFolder indexFolder;
    SetEnvironmentVariableW(L"KVCF_INDEX_FOLDER", indexFolder.Path().c_str());

    const kvds::ApartmentScope apartment(COINIT_MULTITHREADED);
    return RUN_ALL_TESTS();
}
