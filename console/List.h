#pragma once

namespace kvds::console {

/// Prints kind, size and name of each child of a directory.
bool List(const wchar_t* argument);

}  // namespace kvds::console
