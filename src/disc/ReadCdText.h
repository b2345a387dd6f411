#pragma once

#include <memory>

#include "disc/CdText/CdText.h"
#include "disc/DiscManager.h"

namespace kvds {

/// The CD-TEXT of the audio CD in the drive that the manager has opened. Null when there is no manager, no such disc or
/// no CD-TEXT on it.
std::unique_ptr<CCdText> ReadCdText(DiscManager* manager);

}  // namespace kvds
