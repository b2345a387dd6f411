#pragma once

#include <functional>

#include "foundation/com/Result.h"

namespace kvds::framework {

/// Runs the work on a new thread in the multithreaded apartment, which keeps this DLL loaded. Nobody has to join that
/// thread, so the work may drop the last reference to whatever started it.
HRESULT RunInBackground(std::function<void()> work);

/// Waits for the handle, while a single-threaded apartment goes on serving calls. S_FALSE when the time is up.
HRESULT WaitServingCalls(HANDLE handle, DWORD timeout = INFINITE);

}  // namespace kvds::framework
