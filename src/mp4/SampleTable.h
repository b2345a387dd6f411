#pragma once

/// The tables that say where each sample of a track lies and how long it lasts. Samples and chunks count from 1.

#include "mp4/SampleDescription.h"

namespace kvds::mp4 {

/// A full box that holds a count and that many entries.
template <class EntryType>
struct EntryTable : Leaf {
    using Entry = EntryType;

    void Read(Reader& in) {
        in.Fields(full);
        entries = in.Table<Entry>(in.U32());
    }

    void Write(Writer& out) {
        out.Fields(full);
        out.Table(entries);
    }

    void Append(const Entry& entry) {
        entries.push_back(entry);
        DropOriginal();
    }

    FullBox full;
    std::vector<Entry> entries;
};

/// Consecutive samples that share a duration or a composition offset.
struct SampleRun {
    void Transfer(auto& io) { io.Fields(count, value); }
    bool operator==(const SampleRun&) const = default;

    std::uint32_t count = 0;
    std::uint32_t value = 0;
};

/// `stts`
struct DecodingTimes : EntryTable<SampleRun> {
    /// Lengthens the last run when the duration is the same.
    void Append(const SampleRun& run);

    std::uint64_t TotalDuration() const;

    /// All ones when the table is empty.
    std::uint32_t SmallestDelta() const;
};

/// `ctts`. Offsets are held lifted by as much as makes none of them negative.
struct CompositionOffsets : EntryTable<SampleRun> {
    void Read(Reader& in);

    std::uint32_t lift = 0;
};

struct SampleToChunkEntry {
    void Transfer(auto& io) { io.Fields(firstChunk, samplesPerChunk, descriptionIndex); }

    std::uint32_t firstChunk = 1;
    std::uint32_t samplesPerChunk = 1;
    std::uint32_t descriptionIndex = 1;
};

/// `stsc`
struct SampleToChunk : EntryTable<SampleToChunkEntry> {
    /// How many of the track's `chunkCount` chunks each entry covers. Whatever the entries say, no chunk counts twice.
    std::vector<std::uint32_t> ChunksPerEntry(std::size_t chunkCount) const;
};

/// `stsz`, or its compact form `stz2`.
struct SampleSizes : Leaf {
    void Read(Reader& in);
    void ReadCompact(Reader& in);
    void Write(Writer& out);
    BoxType TypeToWrite() const { return "stsz"; }

    /// Keeps to a constant size for as long as it can.
    void Append(std::uint32_t size);

    std::uint32_t Largest() const;

    /// The bytes of the samples with the 0-based indexes from `begin` up to `end`.
    std::uint64_t Sum(std::uint32_t begin, std::uint32_t end) const;

    FullBox full;
    std::uint32_t constantSize = 0;
    std::uint32_t count = 0;
    std::vector<std::uint32_t> sizes;  ///< `count` of them, unless there is a constant size.
};

/// `stco`, or its 64-bit form `co64`.
struct ChunkOffsets : EntryTable<std::uint64_t> {
    void Read(Reader& in);
    void ReadWide(Reader& in) { EntryTable::Read(in); }
    void Write(Writer& out);
    BoxType TypeToWrite() const;
};

/// `stss`. Without this table every sample is a sync sample.
struct SyncSamples : EntryTable<std::uint32_t> {};

/// `stbl`
struct SampleTable : Container {
    static const ChildTable Children;

    void Read(Reader& in, const Anchor& anchor);

    /// Releases the sync and composition tables when they tell nothing.
    void DropNeedlessTables();

    Slot<SampleDescription> description;
    Slot<DecodingTimes> times;
    Slot<CompositionOffsets> compositionOffsets;
    Slot<SampleToChunk> sampleToChunk;
    Slot<SampleSizes> sizes;
    Slot<ChunkOffsets> chunkOffsets;
    Slot<SyncSamples> syncSamples;
};

}  // namespace kvds::mp4
