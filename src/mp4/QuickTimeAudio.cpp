/*
 * Turns sample tables that count single audio frames into tables in which each chunk is one
 * sample. It acts only when the tables have that pattern and the packing of the format is known;
 * otherwise they stay as they were. The new times and sizes are built aside from the old chunk
 * runs and then moved in. A missing time, size, chunk or offset table is an error.
 */
#include "mp4/QuickTimeAudio.h"

#include "mp4/Arithmetic.h"

namespace kvds::mp4 {
namespace {

/// So many bytes hold so many frames.
struct Packing {
    std::uint32_t bytes;
    std::uint32_t frames;
};

struct Format {
    MP4FourCC type;
    // For one channel; PackingOf multiplies the bytes, but not the frames, by the channel count.
    Packing perChannel;
};

constexpr Format Formats[] = {
    {"ima4", {34, 64}}, {"MAC6", {1, 6}}, {"MAC3", {2, 6}}, {"alaw", {1, 1}}, {"ulaw", {1, 1}}, {"raw ", {1, 1}},
    {"sowt", {2, 1}},   {"twos", {2, 1}}, {"in24", {3, 1}}, {"in32", {4, 1}}, {"fl32", {4, 1}}, {"fl64", {8, 1}},
};

std::optional<Packing> PackingOf(const SampleEntry& entry) {
    const AudioFields& audio = entry.audio;
    // Values in the sample entry itself take precedence over the table, but only when both are
    // set, as a zero would make the packing useless.
    if (audio.bytesPerFrame != 0 && audio.samplesPerPacket != 0) {
        return Packing{audio.bytesPerFrame, audio.samplesPerPacket};
    }
    const auto format = std::ranges::find(Formats, entry.type, &Format::type);
    if (format == std::end(Formats)) return std::nullopt;
    // Stereo "ima4" gives 68 bytes for 64 frames.
    return Packing{format->perChannel.bytes * audio.channelCount, format->perChannel.frames};
}

}  // namespace

void RegroupQuickTimeAudio(SampleTable& table) {
    DecodingTimes& times = Required(table.times);
    SampleSizes& sizes = Required(table.sizes);
    SampleToChunk& sampleToChunk = Required(table.sampleToChunk);
    const std::size_t chunkCount = Required(table.chunkOffsets).entries.size();

    // The pattern is a constant size of 1 and a single run in which every sample lasts one tick.
    const bool countsFrames = sizes.constantSize == 1 && times.entries == std::vector<SampleRun>{{sizes.count, 1}};
    if (!countsFrames || !table.description || table.description->entries.empty()) return;
    const auto packing = PackingOf(table.description->entries.front());
    if (!packing) return;

    DecodingTimes chunkTimes;
    SampleSizes chunkSizes;
    const auto chunksPerEntry = sampleToChunk.ChunksPerEntry(chunkCount);
    for (std::size_t i = 0; i < chunksPerEntry.size(); ++i) {
        const std::uint32_t frames = sampleToChunk.entries[i].samplesPerChunk;
        // With stereo "ima4", a chunk of 4096 frames has 4096 * 68 / 64 = 4352 bytes.
        const auto size = Saturate<std::uint32_t>(Rescale(frames, packing->bytes, packing->frames));
        // A chunk lasts as many ticks as it has frames, so 10 chunks of 4096 frames become the run
        // {10, 4096}. An entry that covers no chunks must not leave an empty run.
        if (chunksPerEntry[i] != 0) chunkTimes.Append({chunksPerEntry[i], frames});
        for (std::uint32_t chunk = 0; chunk < chunksPerEntry[i]; ++chunk) chunkSizes.Append(size);
    }

    // Field by field, so that the tables keep their original bytes: players would misread the regrouped ones.
    times.entries = std::move(chunkTimes.entries);
    sizes.constantSize = chunkSizes.constantSize;
    sizes.count = chunkSizes.count;
    sizes.sizes = std::move(chunkSizes.sizes);
    // Every chunk now holds one sample, so a single default entry is enough. The loop above still
    // needed the old entries, hence the replacement comes last.
    sampleToChunk.entries = {SampleToChunkEntry{}};
}

}  // namespace kvds::mp4
