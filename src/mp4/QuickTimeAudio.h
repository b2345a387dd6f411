#pragma once

#include "mp4/SampleTable.h"

namespace kvds::mp4 {

/// Old QuickTime sound tables count PCM frames and call each one byte long. This makes every chunk of such a track one
/// sample of its true size, in memory only. Other tables stay as they are.
void RegroupQuickTimeAudio(SampleTable& table);

}  // namespace kvds::mp4
