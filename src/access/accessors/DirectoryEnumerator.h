#pragma once

#include "foundation/com/Com.h"

// Walking any directory by its child ids. An enumerator is for one caller at a time.
namespace kvds {

HRESULT CreateGetDirectoryEnumerator(IKVDSDirectory* directory, IUnknown** accessor);
HRESULT CreateDirectoryEnumerator(IKVDSDirectory* directory, long flags, IKVDSDirectoryEnumerator** enumerator);

}  // namespace kvds
