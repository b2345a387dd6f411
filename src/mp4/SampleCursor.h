#pragma once

#include "mp4/Track.h"

namespace kvds::mp4 {

/// A position among the samples of a track's sample table. The track must outlive it.
class SampleCursor {
public:
    /// Which sync sample to take when the sample asked for is none.
    enum class Snap { None, Forward, Backward };

    struct Sample {
        std::uint32_t number = 0;        ///< From 1.
        std::uint64_t decodingTime = 0;  ///< In the media's timescale, a leading empty edit included.
        std::uint32_t compositionOffset = 0;
        std::uint32_t chunk = 0;  ///< From 1.
        std::uint32_t descriptionIndex = 0;
        std::uint64_t fileOffset = 0;
        std::uint32_t size = 0;
        bool isSync = false;
    };

    SampleCursor(const Track& track, std::uint32_t movieTimescale) : track_(track), movieTimescale_(movieTimescale) {}

    /// Nothing until a seek has succeeded.
    const std::optional<Sample>& Current() const { return current_; }

    // A failed seek leaves the cursor where it was: MP4NoMore for no such sample, MP4Missing for an absent table.
    MP4Result SeekToSample(std::uint32_t number, Snap snap);
    MP4Result SeekToTime(std::uint64_t time, Snap snap);

private:
    Sample Describe(std::uint32_t number) const;

    const Track& track_;
    std::uint32_t movieTimescale_;
    std::optional<Sample> current_;
};

}  // namespace kvds::mp4
