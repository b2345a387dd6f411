#pragma once

#include <functional>

#include "foundation/com/Result.h"

namespace kvds::framework {

enum class Duration { Brief, Lasting };

/// Runs the work on another thread, in the multithreaded apartment. Nobody has to join that thread, so the work may
/// drop the last reference to whatever started it; in return this DLL stays loaded for good.
HRESULT RunInBackground(Duration duration, std::function<void()> work);

/// Waits for the handle, while a single-threaded apartment goes on serving calls. S_FALSE when the time is up.
HRESULT WaitServingCalls(HANDLE handle, DWORD timeout = INFINITE);

}  // namespace kvds::framework
