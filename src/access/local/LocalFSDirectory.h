#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// A local or network folder as a directory, whose child ids are the names of its entries. Any thread may use it.
/// ERROR_PATH_NOT_FOUND when the path names no folder.
HRESULT CreateLocalFSDirectory(const wchar_t* path, IUnknown** directory);

}  // namespace kvds
