#pragma once

#include "mp4/SampleTable.h"

namespace kvds::mp4 {

/// Converts between 0-based sample indexes and decoding times. It works on the runs of the table, whose few bytes may
/// stand for billions of samples, and never sample by sample.
class Timeline {
public:
    /// Where a run of samples of one duration starts. The last one, of no samples, marks the end of the track.
    struct Run {
        std::uint64_t firstSample;
        std::uint64_t startTime;
        std::uint32_t delta;
    };

    explicit Timeline(const DecodingTimes& times);

    const std::vector<Run>& Runs() const { return runs_; }

    /// The end of the track for an index beyond the last.
    std::uint64_t TimeOf(std::uint64_t sample) const;

    /// How many samples start before that time.
    std::uint64_t SamplesBefore(std::uint64_t time) const;

    /// The sample that is being decoded at that time, if any.
    std::optional<std::uint64_t> SampleAt(std::uint64_t time) const;

private:
    std::vector<Run> runs_;
};

}  // namespace kvds::mp4
