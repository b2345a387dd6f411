#pragma once

#include <windows.h>

#include <string>

namespace kvds::console {

/// What a code of WinInet's family means: WinInet's own text where its message table has one, and otherwise ours for
/// the failures that users meet. Empty for any other code.
std::wstring InternetErrorText(HRESULT code);

}  // namespace kvds::console
