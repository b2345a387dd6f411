/*
 * Runs the scan on the URI form of the argument, and makes an Object of it just on failure, to
 * find and report the reason.
 */
#include "Scan.h"

#include "AnsiOutputRelay.h"
#include "Object.h"

namespace kvds::console {
namespace {

HRESULT RunScan(const std::wstring& uri) {
    ComPtr<IInvokeTest> test;
    RETURN_IF_FAILED(CreateInstance(CLSID_InvokeTest, IID_PPV_ARGS(&test)));
    // Stays in scope until the scan has returned.
    const AnsiOutputRelay relay;
    return test->RunMetaDataScanTest(Bstr(uri).Get());
}

}  // namespace

bool Scan(const wchar_t* argument) {
    const HRESULT result = RunScan(ToUri(argument));
    return SUCCEEDED(result) || Object(argument).Fail(result, L"cannot be scanned");
}

}  // namespace kvds::console
