#include "foundation/com/Handles.h"
#include "foundation/com/Thread.h"
#include "support/Files.h"
#include "support/Test.h"

HRESULT kvds::test::CanUnloadNow(const wchar_t* dll) {
    decltype(DllCanUnloadNow)* canUnloadNow = nullptr;
    const HMODULE module = GetModuleHandleW(dll);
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
