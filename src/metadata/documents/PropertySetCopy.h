#pragma once

#include "foundation/com/Result.h"

namespace kvds {

/// A copy in memory of a property set, in which lists, empty strings and values that are cut short have become empty
/// values. Property storage allocates whatever length a value claims, and may end the process on any of those.
HRESULT CopySoundProperties(IStream* propertySet, IStream** copy);

}  // namespace kvds
