/*
 * Turns a sample number or a time into the description of one sample by walking the track's
 * tables. SeekToTime finds the number for a time and hands it to SeekToSample, which snaps it to a
 * sync sample and has Describe gather the fields, with Locate adding chunk and file offset. Errors
 * thrown on the way become result codes in the two seeks. The position is assigned only after
 * Describe has returned, so a failure leaves the old one.
 */
#include "mp4/SampleCursor.h"

#include "mp4/Timeline.h"

namespace kvds::mp4 {
namespace {

std::uint32_t SnapToSync(const SyncSamples* sync, std::uint32_t number, SampleCursor::Snap snap) {
    if (!sync || sync->entries.empty() || snap == SampleCursor::Snap::None) return number;
    const auto& entries = sync->entries;
    // With sync samples 1, 31 and 61, sample 40 snaps forward to 61 and backward to 31. Past
    // either end of the list the nearest entry is taken. Both searches count on ascending entries.
    if (snap == SampleCursor::Snap::Forward) {
        const auto next = std::ranges::find_if(entries, [&](std::uint32_t sample) { return sample >= number; });
        return next != entries.end() ? *next : entries.back();
    }
    const auto after = std::ranges::find_if(entries, [&](std::uint32_t sample) { return sample > number; });
    return after != entries.begin() ? *std::prev(after) : entries.front();
}

std::uint32_t CompositionOffsetOf(const CompositionOffsets& offsets, std::uint32_t index) {
    for (const auto& [count, offset] : offsets.entries) {
        if (index < count) return offset;
        index -= count;
    }
    return 0;
}

/// Fills in where the sample lies.
void Locate(const SampleTable& table, SampleCursor::Sample& sample) {
    const auto& offsets = Required(table.chunkOffsets).entries;
    const auto chunksPerEntry = Required(table.sampleToChunk).ChunksPerEntry(offsets.size());
    const std::uint32_t index = sample.number - 1;
    std::uint32_t samplesToPass = index;
    std::uint32_t chunk = 0;
    for (std::size_t i = 0; i < chunksPerEntry.size(); ++i) {
        const SampleToChunkEntry& entry = table.sampleToChunk->entries[i];
        const std::uint64_t samples = std::uint64_t{chunksPerEntry[i]} * entry.samplesPerChunk;
        // An entry with zero samples per chunk fails this test, which keeps the divisions below
        // from dividing by zero. Example: two chunks of 3 samples, then chunks of 5. Sample 8 has
        // index 7; the first entry passes 6, leaving 1, so it lies in chunk 3, whose first index
        // is 6, and the size of that one sample is added to the chunk's offset.
        if (samplesToPass < samples) {
            chunk += samplesToPass / entry.samplesPerChunk;
            const std::uint32_t firstOfChunk = index - samplesToPass % entry.samplesPerChunk;
            sample.chunk = chunk + 1;
            sample.descriptionIndex = entry.descriptionIndex;
            sample.fileOffset = SaturatingAdd(offsets[chunk], table.sizes->Sum(firstOfChunk, index));
            return;
        }
        samplesToPass -= static_cast<std::uint32_t>(samples);
        chunk += chunksPerEntry[i];
    }
    throw Error{MP4NoMore};
}

}  // namespace

MP4Result SampleCursor::SeekToSample(std::uint32_t number, Snap snap) try {
    current_ = Describe(SnapToSync(track_.Samples().syncSamples.get(), number, snap));
    return MP4Ok;
} catch (const Error& error) {
    return error.code;
}

MP4Result SampleCursor::SeekToTime(std::uint64_t time, Snap snap) try {
    const std::uint64_t delay = track_.FirstEditDelay(movieTimescale_);
    if (time < delay) return MP4NoMore;
    const auto index = Timeline(Required(track_.Samples().times)).SampleAt(time - delay);
    // The bound keeps the step from index to number within 32 bits.
    return index && *index < Max32 ? SeekToSample(static_cast<std::uint32_t>(*index + 1), snap) : MP4NoMore;
} catch (const Error& error) {
    return error.code;
}

SampleCursor::Sample SampleCursor::Describe(std::uint32_t number) const {
    const SampleTable& table = track_.Samples();
    Require(number >= 1 && number <= Required(table.sizes).count, MP4NoMore);
    const std::uint32_t index = number - 1;

    Sample sample{.number = number};
    // Adds the same delay that SeekToTime takes off, so both speak of one time line.
    sample.decodingTime =
        SaturatingAdd(Timeline(Required(table.times)).TimeOf(index), track_.FirstEditDelay(movieTimescale_));
    if (table.compositionOffsets) sample.compositionOffset = CompositionOffsetOf(*table.compositionOffsets, index);
    sample.size = static_cast<std::uint32_t>(table.sizes->Sum(index, number));
    sample.isSync = !table.syncSamples || std::ranges::count(table.syncSamples->entries, number) != 0;
    Locate(table, sample);
    return sample;
}

}  // namespace kvds::mp4
