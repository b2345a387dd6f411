#pragma once

#include <string_view>

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// Whether structured storage can be trusted to open the compound file and the named stream in its root.
///
/// It follows sector chains and directory links as they stand, so a file in which they form a circle would hold the
/// caller for ever. This checks that those which it will follow all end.
bool IsSafeToOpen(CStreamWrapper file, std::wstring_view streamName);

}  // namespace kvds
