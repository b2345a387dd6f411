#pragma once

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// Whether GDI+ may be given the image. A decoder allocates and fills whatever size a header claims, with arithmetic
/// that may wrap, and follows a TIFF file's pages round a circle for ever. So this refuses a picture with more pixels
/// than the file's bytes could hold or than fit into 2 GiB, and pages without an end.
bool IsSafeToDecode(CStreamWrapper image);

}  // namespace kvds
