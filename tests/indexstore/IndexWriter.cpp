// index_writer NAME COUNT stores so many objects in the folder C:\NAME, and ends without releasing anything.

#include <cwchar>

#include "indexstore/IndexFixture.h"

using namespace kvds;
using namespace kvds::test;

int wmain(int, wchar_t** arguments) {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    const auto client = NewIndexClient();
    const std::wstring name = arguments[1];
    for (long i = 0; i < std::wcstol(arguments[2], nullptr, 10); ++i) {
        const auto metaData = Describe(L"C:\\" + name + L"\\" + std::to_wstring(i), {{Key::Album, name}});
        if (const HRESULT result = client->StoreMetaData(metaData.Get(), ObjectKindItem, nullptr)) return result;
    }
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
