#pragma once

#include "foundation/com/Com.h"

// Times, size and attributes of one local file or folder.
namespace kvds {

/// Reads them anew each time they are asked for.
HRESULT CreateLocalFSBasicInfo(const wchar_t* path, IUnknown** accessor);

/// Tells them as a search found them.
HRESULT CreateLocalFSFindDataBasicInfo(const WIN32_FIND_DATAW& data, IUnknown** accessor);

}  // namespace kvds
