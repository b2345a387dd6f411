#pragma once

#include "mp4/BoxTree.h"

namespace kvds::mp4 {

/// Whether the source starts as a RIFF file of the form "AVI ".
bool IsAvi(Reader whole);

/// Builds the box tree of an AVI file: a track per audio or video stream, a sample per indexed chunk.
void ReadAvi(Reader whole, File& file);

}  // namespace kvds::mp4
