#pragma once

#include <windows.h>

namespace kvds {

// Enter the library's providers in the framework's provider registry, and take them out again.
HRESULT RegisterProviders();
HRESULT UnregisterProviders();

}  // namespace kvds
