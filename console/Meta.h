#pragma once

namespace kvds::console {

/// Prints the values and streams of an object; for a directory its own, and then those of the items in it.
/// It reads the content anew, and stores nothing.
bool Meta(const wchar_t* argument);

}  // namespace kvds::console
