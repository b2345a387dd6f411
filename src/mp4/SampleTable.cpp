/*
 * Reads, builds, queries and writes the tables that give samples their times, sizes and places.
 * Reading normalises: composition offsets are lifted, compact sizes and 32-bit chunk offsets are
 * widened, and a size count is taken from what was really read, so the queries need only one form.
 * The Append methods compress as they go, into runs or a constant size, and drop the original
 * because it no longer matches. SampleTable::Read loads all the child tables before it regroups
 * audio, and DropNeedlessTables removes those whose absence means the same.
 */
#include "mp4/SampleTable.h"

#include <numeric>

#include "mp4/File.h"
#include "mp4/QuickTimeAudio.h"

namespace kvds::mp4 {
namespace {

bool ListsEverySample(const SyncSamples& sync, std::uint32_t sampleCount) {
    std::uint32_t expected = 0;
    return sync.entries.size() == sampleCount &&
           std::ranges::all_of(sync.entries, [&](std::uint32_t sample) { return sample == ++expected; });
}

}  // namespace

void DecodingTimes::Append(const SampleRun& run) {
    // The count is compared by subtraction because the sum could wrap; a run that would overflow
    // starts a new entry instead.
    if (entries.empty() || entries.back().value != run.value || entries.back().count > Max32 - run.count) {
        return EntryTable::Append(run);
    }
    entries.back().count += run.count;
    // Lengthening a run bypasses EntryTable::Append, so the original has to be dropped here.
    DropOriginal();
}

std::uint64_t DecodingTimes::TotalDuration() const {
    std::uint64_t total = 0;
    for (const auto& [count, delta] : entries) total = SaturatingAdd(total, std::uint64_t{count} * delta);
    return total;
}

std::uint32_t DecodingTimes::SmallestDelta() const {
    return entries.empty() ? Max32 : std::ranges::min(entries, {}, &SampleRun::value).value;
}

void CompositionOffsets::Read(Reader& in) {
    EntryTable::Read(in);
    // Starting from 0 leaves a table without negative offsets unlifted. Offsets -200, 0 and 100
    // give a lift of 200 and are held as 0, 200 and 300. The unsigned subtraction also copes with
    // the most negative value, which has no positive counterpart in 32 signed bits.
    std::int32_t smallest = 0;
    for (const SampleRun& run : entries) smallest = std::min(smallest, static_cast<std::int32_t>(run.value));
    lift = 0u - static_cast<std::uint32_t>(smallest);
    for (SampleRun& run : entries) run.value += lift;
}

std::vector<std::uint32_t> SampleToChunk::ChunksPerEntry(std::size_t chunkCount) const {
    std::vector<std::uint32_t> counts;
    std::uint64_t covered = 0;
    for (std::size_t next = 1; next <= entries.size(); ++next) {
        // An entry reaches up to the chunk before the next entry's first, and the last one to the
        // end. The clamp keeps the ends from going back or past the chunk count: first chunks 1, 3
        // and 3 over 5 chunks give 2, 0 and 3. The first entry is counted from chunk 1 whatever it
        // states.
        const std::uint64_t stated = next < entries.size() ? SaturatingSubtract(entries[next].firstChunk, 1) : Max64;
        const std::uint64_t end = std::clamp<std::uint64_t>(stated, covered, chunkCount);
        counts.push_back(static_cast<std::uint32_t>(end - covered));
        covered = end;
    }
    return counts;
}

void SampleSizes::Read(Reader& in) {
    in.Fields(full, constantSize, count);
    if (constantSize != 0) return;
    sizes = in.Table<std::uint32_t>(count);
    // A source that ends early yields an empty table, and the count must not promise more sizes
    // than there are.
    count = static_cast<std::uint32_t>(sizes.size());
}

void SampleSizes::ReadCompact(Reader& in) {
    std::array<std::uint8_t, 3> reserved{};
    std::uint8_t bits = 0;
    std::uint32_t stated = 0;
    in.Fields(full, reserved, bits, stated);
    // A failed source gives zero bits; that is left to pass as a truncation, and the table then
    // stays empty.
    Require(bits == 4 || bits == 8 || bits == 16 || in.Failed(), MP4Malformed);
    if (bits == 4) {
        for (const std::uint8_t pair : in.Take(DivideRoundingUp(stated, 2))) {
            sizes.push_back(pair >> 4);
            // The high half comes first. With 3 samples in 2 bytes, the last low half is padding
            // and is skipped.
            if (sizes.size() < stated) sizes.push_back(pair & 0x0F);
        }
    } else {
        in.ForEachEntry(stated, bits / 8, [&](Reader entry) { entry.Number(sizes.emplace_back(), bits / 8); });
    }
    count = static_cast<std::uint32_t>(sizes.size());
}

void SampleSizes::Write(Writer& out) {
    out.Fields(full, constantSize, count, sizes);
}

void SampleSizes::Append(std::uint32_t size) {
    if (count == 0) constantSize = size;
    // Sizes 100, 100, 50 keep the constant 100 for two samples, then expand to a list of 100, 100,
    // 50. A constant of 0 stands for "see the list", so a first sample of size 0 starts the list
    // at once.
    if (constantSize != 0 && size != constantSize) {
        sizes.assign(count, constantSize);
        constantSize = 0;
    }
    if (constantSize == 0) sizes.push_back(size);
    ++count;
    DropOriginal();
}

std::uint32_t SampleSizes::Largest() const {
    return sizes.empty() ? constantSize : std::ranges::max(sizes);
}

std::uint64_t SampleSizes::Sum(std::uint32_t begin, std::uint32_t end) const {
    // The caller must keep begin <= end <= count, as neither branch checks it.
    if (constantSize != 0) return std::uint64_t{end - begin} * constantSize;
    const auto range = std::span(sizes).subspan(begin, end - begin);
    return std::accumulate(range.begin(), range.end(), std::uint64_t{0});
}

void ChunkOffsets::Read(Reader& in) {
    in.Fields(full);
    in.ForEachEntry(in.U32(), sizeof(std::uint32_t), [&](Reader entry) { entries.push_back(entry.U32()); });
}

void ChunkOffsets::Write(Writer& out) {
    // Uses the same test as the box type, so header and entry width agree; one offset beyond 32
    // bits widens the whole table.
    if (TypeToWrite() == "co64") return EntryTable::Write(out);
    out.Fields(full);
    out.U32(entries.size());
    for (const std::uint64_t offset : entries) out.U32(offset);
}

BoxType ChunkOffsets::TypeToWrite() const {
    return std::ranges::any_of(entries, Needs64Bits) ? "co64" : "stco";
}

void SampleTable::Read(Reader& in, const Anchor& anchor) {
    ReadChildren(*this, Children, in, anchor);
    // Regrouping relies on the tables being there, so it is skipped in metadata mode and after a
    // failed read.
    const bool tablesLoaded = anchor.file.mode != MP4ModeMetadata && !in.Failed();
    if (tablesLoaded && anchor.track->HandlerClass() == MP4HandlerAudio) RegroupQuickTimeAudio(*this);
}

void SampleTable::DropNeedlessTables() {
    // In a table that a file brought, emptiness means "no sync sample", and a lone offset still moves the track.
    if (syncSamples) {
        const bool neverFilled = syncSamples->entries.empty() && !syncSamples->HasOriginal();
        if (neverFilled || (sizes && ListsEverySample(*syncSamples, sizes->count))) syncSamples.reset();
    }
    if (compositionOffsets && compositionOffsets->entries.size() == 1) {
        // The held value includes the lift, so equality means an offset of zero: a lone -100 is
        // held as 0 with a lift of 100 and does move the track.
        const bool movesTrack = compositionOffsets->entries.front().value != compositionOffsets->lift;
        if (!movesTrack || !compositionOffsets->HasOriginal()) compositionOffsets.reset();
    }
}

}  // namespace kvds::mp4
