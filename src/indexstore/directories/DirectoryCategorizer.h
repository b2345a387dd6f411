#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// Empty settings for a categorized directory. They take no lock: one client fills them before directories read them.
HRESULT CreateCategorizer(IKVDSDirectoryCategorizer** categorizer);

}  // namespace kvds
