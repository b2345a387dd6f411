#pragma once

#include "mp4/MP4File.h"

namespace kvds::mp4 {

/// Replaces the seven callbacks by ones over a stdio file. They take a narrow path and reach the first 2 GiB.
void UseStdioCallbacks(MP4OpenParams& params);

}  // namespace kvds::mp4
