#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// The source-information accessor of an entry whose URI is known. NULL stays NULL.
HRESULT CreateSourceInfo(const wchar_t* sourceUri, IUnknown** object);

}  // namespace kvds
