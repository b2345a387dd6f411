/*
 * Runs the same request loop on two threads at once and waits for both. Each thread makes its own
 * factory inside its own apartment, so the two share no interface pointer.
 */
#include "devtest/AccessorStress.h"

#include "foundation/AccessorNames.h"
#include "foundation/com/Com.h"
#include "foundation/com/Thread.h"

namespace kvds {
namespace {

constexpr DWORD StressMilliseconds = 500;
constexpr BstrLiteral StressUri = L"D:\\AZE.xls";

DWORD RepeatRequest() {
    // Declared first so that it is destroyed last, after the factory has been released.
    const ApartmentScope apartment(COINIT_APARTMENTTHREADED);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    ComPtr<IKVDSUriAccessFactory> factory;
    HRESULT result = CreateInstance(CLSID_KVDSUriAccessFactory, IID_PPV_ARGS(&factory));

    const DWORD start = GetTickCount();
    do {
        Variant accessor;
        // After a failure no further request is made, but the dots go on until the time is up.
        if (SUCCEEDED(result)) result = factory->GetAccessor(StressUri, Accessor::BasicDirEntry, accessor.Put());
        // The unsigned difference in the loop condition stays right when the tick count wraps.
        DWORD written = 0;
        WriteFile(output, ".", 1, &written, nullptr);
    } while (GetTickCount() - start < StressMilliseconds);
    return result;
}

}  // namespace

HRESULT StressAccessFactory() {
    CThread threads[] = {{RepeatRequest, "Test-Thread 1"}, {RepeatRequest, "Test-Thread 2"}};
    HRESULT result = S_OK;
    for (CThread& thread : threads) {
        if (!thread.Start()) result = E_FAIL;
    }
    for (CThread& thread : threads) {
        // A thread that did not start is passed over, while the other is still waited for.
        if (thread.IsStarted()) thread.Join(INFINITE);
    }
    return result;
}

}  // namespace kvds
