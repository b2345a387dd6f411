/*
 * Starts a function on a fresh thread of the multithreaded apartment, and offers a wait during
 * which COM calls are still served. The work and a counted reference to this module pass to the
 * new thread, which gives both back as it ends.
 */
#include "framework/events/Background.h"

#include "foundation/com/Module.h"
#include "foundation/com/Thread.h"

namespace kvds::framework {
namespace {

using Work = std::function<void()>;

HRESULT RunInApartment(std::unique_ptr<Work> work) try {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    (*work)();
    work.reset();  // What it holds may need the apartment.
    return S_OK;
}
CATCH_RETURN()

DWORD WINAPI ThreadProc(void* work) {
    // The argument is evaluated first, so the work is destroyed before its code may be unmapped.
    FreeLibraryAndExitThread(ThisModule(), RunInApartment(std::unique_ptr<Work>(static_cast<Work*>(work))));
}

}  // namespace

HRESULT RunInBackground(Work work) {
    auto parameter = std::make_unique<Work>(std::move(work));
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(ThisModule()), &module)) {
        return ResultFromLastError();
    }
    // Gives the module reference back if no thread comes about.
    UniqueModule reference(module);
    const UniqueHandle thread(CreateThread(nullptr, 0, ThreadProc, parameter.get(), 0, nullptr));
    if (!thread) return ResultFromLastError();

    // Both are the thread's now.
    parameter.release();
    reference.release();
    return S_OK;
}

HRESULT WaitServingCalls(HANDLE handle, DWORD timeout) {
    DWORD index = 0;
    const HRESULT result = CoWaitForMultipleHandles(0, timeout, 1, &handle, &index);
    // A timeout becomes a success code, so callers must compare with S_OK.
    return result == RPC_S_CALLPENDING ? S_FALSE : result;
}

}  // namespace kvds::framework
