#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// Collects the metadata of a whole directory tree, then stores it in the index. Names, progress and times go to the
/// standard output.
HRESULT ScanIntoIndex(BSTR rootUri);

}  // namespace kvds
