#pragma once

/// Fragmented movies. Their samples are counted and their durations added up, but they do not enter the sample tables.

#include "mp4/BoxTree.h"

namespace kvds::mp4 {

/// `mvex`
void ReadMovieExtends(Reader& in, File& file);

/// `moof`
void ReadMovieFragment(Reader& in, File& file);

}  // namespace kvds::mp4
