#include "framework/events/Background.h"

#include "foundation/com/Thread.h"

namespace kvds::framework {
namespace {

using Work = std::function<void()>;

DWORD WINAPI RunWork(void* parameter) try {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    const std::unique_ptr<Work> work(static_cast<Work*>(parameter));
    (*work)();
    return S_OK;
}
CATCH_RETURN()

bool PinThisModule() {
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<const wchar_t*>(&RunWork), &module);
}

bool Start(Duration duration, Work* work) {
    // The system's pool is too small to lend threads for good.
    if (duration == Duration::Brief) return QueueUserWorkItem(RunWork, work, WT_EXECUTELONGFUNCTION);
    return UniqueHandle(CreateThread(nullptr, 0, RunWork, work, 0, nullptr)) != nullptr;
}

}  // namespace

HRESULT RunInBackground(Duration duration, Work work) {
    auto parameter = std::make_unique<Work>(std::move(work));
    if (!PinThisModule() || !Start(duration, parameter.get())) return ResultFromLastError();
    parameter.release();
    return S_OK;
}

HRESULT WaitServingCalls(HANDLE handle, DWORD timeout) {
    DWORD index = 0;
    const HRESULT result = CoWaitForMultipleHandles(0, timeout, 1, &handle, &index);
    return result == RPC_S_CALLPENDING ? S_FALSE : result;
}

}  // namespace kvds::framework
