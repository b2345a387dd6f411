#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// The accessor that takes the object at the URI out of the index, and on request keeps the scanner away from it.
HRESULT CreateMetaDataControl(const wchar_t* uri, IUnknown** accessor);

}  // namespace kvds
