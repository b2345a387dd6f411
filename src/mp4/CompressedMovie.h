#pragma once

#include "mp4/BoxTree.h"

namespace kvds::mp4 {

/// `cmov`: replaces the movie being read by the one that QuickTime compressed into this box.
void ReadCompressedMovie(Reader& in, File& file);

}  // namespace kvds::mp4
