// index_writer NAME COUNT stores so many objects in the folder C:\NAME, and ends without releasing anything. Ends
// with the HRESULT of a store that fails, which it names on standard error.

#include <cwchar>

#include "indexstore/IndexFixture.h"
#include "support/ProgramSteps.h"

using namespace kvds;
using namespace kvds::test;

int wmain(int, wchar_t** arguments) try {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    const auto client = Step(L"making an index client", [] { return NewIndexClient(); });
    const std::wstring name = arguments[1];
    for (long i = 0; i < std::wcstol(arguments[2], nullptr, 10); ++i) {
        const std::wstring path = L"C:\\" + name + L"\\" + std::to_wstring(i);
        const auto metaData = Describe(path, {{Key::Album, name}});
        const HRESULT result = client->StoreMetaData(metaData.Get(), ObjectKindItem, nullptr);
        if (result != S_OK) throw CStepFailure(L"storing " + path, result);
    }
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
} catch (...) {
    return ReportFailure("index_writer");
}
