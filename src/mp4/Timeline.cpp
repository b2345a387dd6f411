/*
 * Turns the table's runs into cumulative starting points, which binary searches then use in both
 * directions. Entries of 3 samples of 10 and 2 of 20 give runs at samples 0, 3 and 5 and times 0,
 * 30 and 70.
 */
#include "mp4/Timeline.h"

#include "mp4/Arithmetic.h"

namespace kvds::mp4 {

Timeline::Timeline(const DecodingTimes& times) {
    std::uint64_t sample = 0;
    std::uint64_t time = 0;
    for (const auto& [count, delta] : times.entries) {
        runs_.push_back({sample, time, delta});
        sample += count;
        time = SaturatingAdd(time, std::uint64_t{count} * delta);
    }
    runs_.push_back({sample, time, 0});
}

std::uint64_t Timeline::TimeOf(std::uint64_t sample) const {
    // The first run starts at sample 0, so a predecessor exists. In the example, sample 4 gives 30
    // + 20 = 50.
    const Run& run = *std::prev(std::ranges::upper_bound(runs_, sample, {}, &Run::firstSample));
    return SaturatingAdd(run.startTime, (sample - run.firstSample) * run.delta);
}

std::uint64_t Timeline::SamplesBefore(std::uint64_t time) const {
    const auto next = std::ranges::lower_bound(runs_, time, {}, &Run::startTime);
    if (next == runs_.begin()) return 0;
    if (next == runs_.end()) return runs_.back().firstSample;
    const Run& run = *std::prev(next);  // it starts before the next one, so its delta is not zero
    return run.firstSample + DivideRoundingUp(time - run.startTime, run.delta);
}

std::optional<std::uint64_t> Timeline::SampleAt(std::uint64_t time) const {
    if (time >= runs_.back().startTime) return std::nullopt;
    // In the example, time 35 gives 4 samples before 36, hence sample 3.
    return SamplesBefore(time + 1) - 1;
}

}  // namespace kvds::mp4
