#pragma once

#include <string_view>

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// Whether every sector chain and directory link on the way to the named stream in the root comes to an end.
/// Structured storage follows them as they stand, round a circle for ever.
bool IsSoundCompoundFile(CStreamWrapper file, std::wstring_view streamName);

}  // namespace kvds
