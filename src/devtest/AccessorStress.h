#pragma once

#include "foundation/com/Result.h"

namespace kvds {

/// Has two threads, each in an apartment of its own, ask the URI access factory for an accessor over and over, for a
/// short fixed time. Each round prints a dot.
HRESULT StressAccessFactory();

}  // namespace kvds
