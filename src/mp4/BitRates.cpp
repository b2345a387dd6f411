#include "mp4/BitRates.h"

#include "mp4/Timeline.h"

namespace kvds::mp4 {
namespace {

/// The windows in which the peak is sought: one per sample, from its start to one second after its end.
class PeakWindows {
public:
    PeakWindows(const SampleTable& table, std::uint32_t second)
        : timeline_(Required(table.times)), sizes_(Required(table.sizes)), second_(second) {}

    std::uint64_t MostBytes() const { return sizes_.constantSize != 0 ? MostOfConstantSize() : MostOfVaryingSize(); }

private:
    /// The index after the last sample in the window of the sample `first`.
    std::uint32_t EndOfWindow(std::uint32_t first) const {
        const std::uint64_t end = timeline_.SamplesBefore(SaturatingAdd(timeline_.TimeOf(first + 1), second_));
        return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(end, first, sizes_.count));
    }

    std::uint64_t MostOfVaryingSize() const {
        std::uint64_t most = 0;
        std::uint64_t inWindow = 0;
        for (std::uint32_t first = 0, end = 0; first < sizes_.count; ++first) {
            const std::uint32_t newEnd = std::max(first + 1, EndOfWindow(first));
            for (; end < newEnd; ++end) inWindow += sizes_.sizes[end];
            most = std::max(most, inWindow);
            inWindow -= sizes_.sizes[first];
        }
        return most;
    }

    /// A constant size lets a few bytes claim four billion samples, so not every window is tried. While neither of
    /// its ends crosses into another run a window only grows or only shrinks: the largest is next to such a crossing.
    std::uint64_t MostOfConstantSize() const {
        const auto mostNear = [&](std::uint64_t sample) {
            constexpr std::uint64_t Reach = 2;
            std::uint64_t most = 0;
            const auto stop = Saturate<std::uint32_t>(std::min<std::uint64_t>(sample + Reach, sizes_.count));
            for (auto first = Saturate<std::uint32_t>(SaturatingSubtract(sample, Reach)); first < stop; ++first) {
                most = std::max(most, sizes_.Sum(first, EndOfWindow(first)));
            }
            return most;
        };
        const auto mostEndingNear = [&](std::uint64_t time) {
            return mostNear(timeline_.SamplesBefore(SaturatingSubtract(time, second_)));
        };

        std::uint64_t most = mostEndingNear(timeline_.TimeOf(sizes_.count));
        for (const Timeline::Run& run : timeline_.Runs()) {
            most = std::max({most, mostNear(run.firstSample), mostEndingNear(run.startTime),
                             mostEndingNear(SaturatingAdd(run.startTime, 1))});
        }
        return most;
    }

    const Timeline timeline_;
    const SampleSizes& sizes_;
    const std::uint32_t second_;
};

std::uint32_t ToBits(std::uint64_t bytes) {
    return Saturate<std::uint32_t>(SaturatingMultiply(bytes, 8));
}

}  // namespace

BitRates UpdateBitRates(Track& track) {
    const MediaHeader& media = track.MediaHead();
    SampleTable& table = track.Samples();
    const SampleSizes& sizes = Required(table.sizes);
    const BitRates rates{
        .average = ToBits(Rescale(sizes.Sum(0, sizes.count), media.timescale, media.Duration())),
        .peak = ToBits(PeakWindows(table, media.timescale).MostBytes()),
    };
    Required(table.description).SetRates(sizes.Largest(), rates.peak, rates.average);
    return rates;
}

}  // namespace kvds::mp4
