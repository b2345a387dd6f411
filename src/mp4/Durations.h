#pragma once

#include "mp4/Movie.h"

namespace kvds::mp4 {

/// Works out the durations of a track's media and of the track, and raises the movie's to the latter. In the metadata
/// mode, which has no tables to add up, the media header is believed.
void RecomputeDurations(Track& track, MovieHeader& movie, MP4OpenMode mode);

}  // namespace kvds::mp4
