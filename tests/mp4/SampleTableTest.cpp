/*
 * Checks the sample tables from three sides: a cursor that seeks by number or time, the regrouping
 * of QuickTime sound frames into samples, and the peak bit rate. The first two read films built in
 * memory. The last fills a track's tables directly and compares the result with a slow, plain
 * calculation over random samples.
 */
#include <gtest/gtest.h>

#include <random>

#include "mp4/BoxBuilder.h"
#include "mp4/File.h"
#include "mp4/MemoryFile.h"

namespace kvds::test {
namespace {

using Snap = mp4::SampleCursor::Snap;

// The empty edit delays everything by 500, so the samples start at 500, 510, 520, 540, 560 and 580
// and end at 600. Chunk 1 holds samples 1 and 2, chunk 2 holds 3 to 5, and chunk 3 the last.
// Sample 5 thus lies at 200 + 3 + 4 = 207.
TEST(Mp4SampleCursor, FindsSamplesByNumberAndTime) {
    const OpenFile file(FilmOf({.times = Table("stts", {2, 2, 10, 4, 20}),
                                .sampleToChunk = Table("stsc", {2, 1, 2, 1, 2, 3, 1}),
                                .sizes = Table("stsz", {0, 6, 1, 2, 3, 4, 5, 6}),
                                .offsets = Table("stco", {3, 100, 200, 300}),
                                .moreTables = Table("stss", {2, 2, 5}) + Table("ctts", {2, 4, 0, 2, 7}),
                                .trackBoxes = Box("edts", Table("elst", {2, 500, -1, 0x10000, 100, 0, 0x10000}))}),
                        MP4ModeRead);
    mp4::SampleCursor& cursor = mp4::File::From(file).cursors.at(0);
    const auto at = [&] {
        const auto sample = cursor.Current().value();
        return std::tuple(sample.number, sample.decodingTime, sample.fileOffset, sample.isSync,
                          sample.compositionOffset);
    };
    // A new cursor stands on the first sync sample, 2, not on sample 1.
    EXPECT_EQ(at(), std::tuple(2, 510, 101, true, 0));
    cursor.SeekToSample(3, Snap::Forward);
    EXPECT_EQ(at(), std::tuple(5, 560, 207, true, 7));
    // Sample 4 covers 540 up to but not including 560. Snapping back from it passes sample 3 and
    // stops at sync sample 2.
    cursor.SeekToTime(559, Snap::None);
    EXPECT_EQ(at(), std::tuple(4, 540, 203, false, 0));
    cursor.SeekToTime(559, Snap::Backward);
    EXPECT_EQ(cursor.Current()->number, 2u);
    cursor.SeekToTime(580, Snap::None);
    EXPECT_EQ(at(), std::tuple(6, 580, 300, false, 7));

    // Times before the first sample and at the very end are outside, as are sample numbers below 1
    // and above 6.
    EXPECT_EQ(cursor.SeekToTime(499, Snap::None), MP4NoMore);
    EXPECT_EQ(cursor.SeekToTime(600, Snap::None), MP4NoMore);
    EXPECT_EQ(cursor.SeekToSample(0, Snap::None), MP4NoMore);
    EXPECT_EQ(cursor.SeekToSample(7, Snap::None), MP4NoMore);
}

TEST(Mp4SampleTable, QuickTimeFramesBecomeOneSamplePerChunk) {
    const struct {
        Data entry;
        std::uint32_t count;
        std::uint32_t largest;
    } cases[] = {
        {AudioEntry("twos", ""), 3, 128 * 4},
        {AudioEntry("ima4", ""), 3, 2 * 68},
        {AudioEntry("QDM2", Words({32, 0, 10, 0}), 1), 3, 40},
        {AudioEntry("QDM2", ""), 320, 1},
    };
    for (const auto& [entry, count, largest] : cases) {
        // Chunks of 128, 128 and 64 frames make up the 320; the last stsc entry starts beyond
        // chunk 3 and must not apply. A frame of twos takes 4 bytes, ima4 packs 64 frames into 68
        // bytes, and the described QDM2 packs 32 into 10, so 128 frames give 40. Without that
        // description the frames stay as they are.
        const TrackSpec spec{.entries = entry,
                             .times = Table("stts", {1, 320, 1}),
                             .sampleToChunk = Table("stsc", {3, 1, 128, 1, 3, 64, 1, -1, 999, 1}),
                             .sizes = Table("stsz", {1, 320}),
                             .offsets = Table("stco", {3, 100, 200, 300})};
        const MP4TrackInfo track = OpenFile(FilmOf(spec), MP4ModeRead).Track(1);
        EXPECT_EQ(std::tuple(track.sampleCount, track.largestSampleSize), std::tuple(count, largest));
    }
}

struct Sample {
    std::uint32_t size;
    std::uint32_t duration;
};

// Tries every sample as the start of a window that reaches one second past that sample's end, and
// returns the largest sum in bits. With a second of 10 ticks and samples of 3 bytes and 4 ticks,
// those starting at 0, 4, 8 and 12 fall below 14: 96 bits.
std::uint32_t PeakOfEveryWindow(const std::vector<Sample>& samples, std::uint32_t second) {
    std::uint32_t peak = 0;
    for (std::size_t first = 0; first < samples.size(); ++first) {
        std::uint32_t bytes = 0;
        for (std::size_t i = first, time = 0; i < samples.size() && time < samples[first].duration + second; ++i) {
            bytes += samples[i].size;
            time += samples[i].duration;
        }
        peak = std::max(peak, bytes * 8);
    }
    return peak;
}

TEST(Mp4SampleTable, PeakBitRateIsThatOfTheFullestWindow) {
    // Default seeding gives the same sequence on every run, so a failing round can be repeated.
    std::minstd_rand random;
    for (int round = 0; round < 500; ++round) {
        const auto second = static_cast<std::uint32_t>(1 + random() % 60);
        const bool constantSize = round % 4 != 0;
        mp4::Track track;
        track.Build(1, MP4HandlerAudio, second);
        std::vector<Sample> samples;
        for (auto runs = 1 + random() % 5; runs > 0; --runs) {
            // A duration of 0 is possible: such samples add bytes to a window without moving its
            // time.
            const auto duration = static_cast<std::uint32_t>(random() % 12);
            for (auto count = 1 + random() % 20; count > 0; --count) {
                samples.push_back({constantSize ? 3 : static_cast<std::uint32_t>(random() % 50), duration});
                track.Samples().sizes->Append(samples.back().size);
                track.Samples().times->Append({1, duration});
            }
        }
        ASSERT_EQ(UpdateBitRates(track).peak, PeakOfEveryWindow(samples, second)) << "round " << round;
    }
}

}  // namespace
}  // namespace kvds::test
