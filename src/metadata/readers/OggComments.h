#pragma once

#include "metadata/engine/MediaMetaData.h"
#include "metadata/readers/OggPages.h"

namespace kvds {

/// Reads a Vorbis comment header, from its vendor string on, into the section. Of a field that occurs twice the last
/// value counts; a header that is cut short yields the fields before the cut.
void ReadOggComments(COggPacketReader& packet, const CMetaDataSection& section);

}  // namespace kvds
