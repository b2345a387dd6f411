#pragma once

/// The public records that sum up a movie and a track.

#include "mp4/File.h"

namespace kvds::mp4 {

MP4MovieInfo SummarizeMovie(File& file);
MP4TrackInfo SummarizeTrack(const File& file, std::uint32_t trackId);

}  // namespace kvds::mp4
