#pragma once

#include "mapi/Profile.h"

namespace kvds::mapi {

/// A store with its folders and messages, all read-only. One that is not old comes in a wrapper, which opens nothing
/// until it is unwrapped.
HRESULT OpenStore(const Store& store, IMsgStore** object);

}  // namespace kvds::mapi
