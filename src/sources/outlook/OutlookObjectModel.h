#pragma once

#include "foundation/com/Result.h"

namespace kvds {

/// Starts Outlook if need be, and has it show a mail item. For any other kind of item that fails with E_NOINTERFACE.
HRESULT DisplayOutlookItem(BSTR entryIdHex, BSTR storeIdHex);

}  // namespace kvds
