#pragma once

#include "metadata/engine/MediaMetaData.h"
#include "metadata/engine/MetaDataKeys.h"
#include "metadata/id3/Id3v2Tag.h"

// Which frame holds which metadata value, and in what form.

namespace kvds {

bool IsAnyId3v2FieldRequested(const CMetaDataKeys* requested);

/// Sets the values that the tag has.
void ReadId3v2Fields(const CId3v2Tag& tag, const CMetaDataSection& section);

/// Sets, adds and removes frames so that the tag reads as the section does. A frame that does so already stays as it
/// is, with all that it holds beyond the value: the total of "3/12", a date's month and day, further artists. A value
/// that does not convert to its field's type fails, with the tag half changed.
HRESULT WriteId3v2Fields(const CMetaDataSection& section, CId3v2Tag& tag);

/// Whether a value of the tag behind would show through the one in front, which has none for that field. A removal
/// from the front tag then does not take effect.
bool ShowsThrough(const CId3v2Tag& behind, const CId3v2Tag& front);

}  // namespace kvds
