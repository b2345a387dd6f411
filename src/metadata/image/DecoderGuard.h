#pragma once

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// Whether GDI+ may be given the image. A decoder allocates and fills whatever size a header claims, with arithmetic
/// that may wrap, and follows a TIFF file's pages round a circle for ever. So this refuses a picture with more pixels
/// than the file's bytes could hold or than fit into 2 GiB, and pages without an end.
bool IsSafeToDecode(CStreamWrapper image);

/// Whether what GDI+ saves of the image may take its place. It would make a camera's raw file, which is a TIFF file,
/// into its preview, round samples of 16 bits, and drop layers and a PNG file's animation. Reading the copy back cannot
/// tell, since GDI+ never saw any of that.
bool IsSafeToEncodeAnew(CStreamWrapper image);

}  // namespace kvds
