#pragma once

#include "foundation/com/Com.h"

// The stream source that serves every kind of object. It opens the object's own low-level stream, and when there is
// none it follows the object's metadata to the URI that the object came from.
namespace kvds {

HRESULT CreateGenericStreamForUri(BSTR uri, IKVDSCreateStream** source);
HRESULT CreateGenericStreamForEntry(IKVDSDirectory* directory, BSTR childId, IKVDSCreateStream** source);

}  // namespace kvds
