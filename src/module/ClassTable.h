#pragma once

#include "foundation/com/ComServer.h"

namespace kvds {

/// The creatable classes, in the order of their registration.
std::span<const ClassEntry> GetClassTable();

}  // namespace kvds
