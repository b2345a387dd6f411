#pragma once

#include "mp4/Track.h"

namespace kvds::mp4 {

/// In bits per second.
struct BitRates {
    std::uint32_t average = 0;
    std::uint32_t peak = 0;  ///< The most that lies between a sample's start and one second after its end.
};

/// Measures the rates from the track's tables and stores them in its sample description.
BitRates UpdateBitRates(Track& track);

}  // namespace kvds::mp4
