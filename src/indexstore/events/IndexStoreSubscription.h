#pragma once

#include "foundation/com/Com.h"
#include "foundation/indexing/IndexStoreClient.h"

namespace kvds {

/// Posts an event to the queue whenever the store reports a change that concerns the URI, or any change when that is
/// NULL. It ends with Unsubscribe or with its last reference. The context may be NULL.
HRESULT CreateIndexStoreSubscription(CIndexStoreClient* store, BSTR uri, IKVCFEventContext* context,
                                     IKVCFEventQueue* queue, IKVCFEventSubscription** subscription);

}  // namespace kvds
