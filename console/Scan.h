#pragma once

namespace kvds::console {

/// Stores the metadata of a directory and all below it in the index, through the library's developer test class.
bool Scan(const wchar_t* argument);

}  // namespace kvds::console
