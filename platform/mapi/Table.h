#pragma once

#include "mapi/Profile.h"

namespace kvds::mapi {

/// A table of the rows, whose first columns are the entry id and the display name. An old store's refuses Unicode, and
/// after each change is busy until it has been waited for.
HRESULT CreateTable(std::vector<Properties> rows, bool isOld, IMAPITable** table);

}  // namespace kvds::mapi
