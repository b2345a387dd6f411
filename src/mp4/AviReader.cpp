/*
 * Turns an AVI file into the movie, tracks and samples of the MP4 model. ReadAvi walks the chunks
 * of the first RIFF form: the header list creates the streams and their tracks, an index tells
 * where each stream's chunks lie, and at the end the durations are recomputed. A stream's position
 * in `streams_` is the number that chunk ids use, so the header list has to come before `idx1`.
 * Chunk positions come from the OpenDML index where a stream has one, else from `idx1`; metadata
 * mode reads neither.
 */
#include "mp4/AviReader.h"

#include <charconv>

#include "mp4/AviStream.h"
#include "mp4/Durations.h"
#include "mp4/File.h"

namespace kvds::mp4 {
namespace {

// Streams past this count get no entry in `streams_`, and ReadLegacyIndex drops their chunks.
constexpr std::size_t MaxStreams = 64;

/// The stream that a chunk id such as "01wb" names.
std::optional<std::size_t> StreamNumber(const MP4FourCC& chunkId) {
    const char* digits = chunkId.code.data();
    std::size_t number = 0;
    // Both characters must be hexadecimal digits: "10wb" gives 16, while "ix00" stops at once and
    // gives nothing.
    return std::from_chars(digits, digits + 2, number, 16).ptr == digits + 2 ? std::optional(number) : std::nullopt;
}

class AviReader {
public:
    AviReader(Reader whole, File& file)
        : whole_(whole), file_(file), movie_(Create(file.root.movie)), indexBytesLeft_(whole.SourceSize()) {}

    void Read(Reader riff) {
        while (auto chunk = NextChunk(riff)) {
            if (chunk->type == "hdrl") ReadHeaderList(chunk->payload);
            if (chunk->type == "movi") movieListStart_ = chunk->start;
            if (chunk->type == "idx1" && ReadsIndexes()) ReadLegacyIndex(chunk->payload);
        }
        // Without an `avih` chunk there is no movie header to recompute durations with, so this
        // step is left out.
        if (movie_.header) FinishTracks();
    }

private:
    bool ReadsIndexes() const { return file_.mode != MP4ModeMetadata; }

    void ReadHeaderList(Reader& in) {
        while (auto chunk = NextChunk(in)) {
            if (chunk->type == "avih") {
                main_.Read(chunk->payload);
                Create(movie_.header);
            }
            if (chunk->type == "strl" && streams_.size() < MaxStreams) ReadStreamList(chunk->payload);
        }
        // Last, because these lie all over the file: where it is cut short, every stream still has its track.
        for (AviStream& stream : streams_) {
            if (ReadsIndexes() && stream.IsUsable() && stream.OpenDmlIndex()) {
                ReadOpenDmlIndex(*stream.OpenDmlIndex(), stream, 0);
            }
        }
    }

    void ReadStreamList(const Reader& in) {
        // Added before the checks, so that an unusable stream still takes up its number and those
        // after it keep theirs.
        AviStream& stream = streams_.emplace_back(in);
        if (!stream.IsUsable() || in.Failed()) return;
        Require(stream.OpenDmlIndex() || main_.hasIndex, MP4AviWithoutIndex);
        stream.CreateTrack(file_, static_cast<std::uint32_t>(streams_.size()), main_);
    }

    /// `idx1`
    void ReadLegacyIndex(Reader& in) {
        constexpr std::uint32_t EntrySize = 16;
        constexpr std::uint32_t KeyFrameFlag = 0x010;
        constexpr std::uint32_t NoTimeFlag = 0x100;

        // Offsets count from the list type "movi" or, with some writers, from the start of the file.
        const std::uint64_t listType = movieListStart_ + BoxHeaderSize;
        std::optional<std::uint64_t> base;
        in.ForEachEntry(static_cast<std::uint32_t>(in.Remaining() / EntrySize), EntrySize, [&](Reader entry) {
            const auto number = StreamNumber(entry.FourCC());
            const std::uint32_t flags = entry.U32LE();
            const std::uint32_t offset = entry.U32LE();
            // The first entry, even one that is then skipped, settles this for all. With the list
            // type at 2000, a first offset of 4 lies below it and counts from there, while 2004
            // counts from 0; both lead to position 2004.
            if (!base) base = offset < listType ? listType : 0;
            if (flags & NoTimeFlag || !number || *number >= streams_.size()) return;
            AviStream& stream = streams_[*number];
            // Its chunks are already in from the OpenDML index; adding these would double them.
            if (stream.OpenDmlIndex()) return;
            // The offset names the chunk's header, so the data begins BoxHeaderSize later.
            stream.AddChunk(*base + offset + BoxHeaderSize, entry.U32LE(), flags & KeyFrameFlag);
        });
    }

    /// `indx`, or an index chunk that it points to.
    void ReadOpenDmlIndex(Reader in, AviStream& stream, int depth) {
        enum IndexType : std::uint8_t { OfIndexes = 0, OfChunks = 1 };
        constexpr int MaxDepth = 4;
        constexpr std::uint32_t ChunkEntrySize = 8;
        constexpr std::uint32_t IndexEntrySize = 16;
        constexpr std::uint32_t NotKeyFrame = 0x80000000;

        // Stored in units of four bytes: 2 means entries of 8 bytes.
        const std::uint32_t entrySize = in.U16LE() * 4u;
        in.Skip(1);  // subtype
        const std::uint8_t type = in.U8();
        const std::uint32_t count = in.U32LE();
        in.Skip(sizeof(MP4FourCC));  // chunk id
        const std::uint64_t base = in.U64LE();
        in.Skip(sizeof(std::uint32_t));
        if (in.Failed() || (type != OfIndexes && type != OfChunks)) return;
        Require(depth < MaxDepth && entrySize >= (type == OfChunks ? ChunkEntrySize : IndexEntrySize), MP4Malformed);

        in.ForEachEntry(count, entrySize, [&](Reader entry) {
            // Charged across all streams and levels, because MaxDepth alone would still let wide
            // indexes read one another many times over.
            Require(entrySize <= indexBytesLeft_, MP4Malformed);
            indexBytesLeft_ -= entrySize;
            if (type == OfChunks) {
                const std::uint64_t offset = SaturatingAdd(base, entry.U32LE());
                const std::uint32_t size = entry.U32LE();
                // The top bit is a flag and not part of the size: 0x80000400 is 1024 bytes and no
                // key frame.
                stream.AddChunk(offset, size & ~NotKeyFrame, !(size & NotKeyFrame));
            } else if (const auto chunk = ChunkAt(entry.U64LE())) {
                ReadOpenDmlIndex(chunk->payload, stream, depth + 1);
            }
        });
    }

    std::optional<Box> ChunkAt(std::uint64_t position) const {
        // Seeks in a copy of the whole file's reader, as an index may point beyond the first RIFF
        // chunk.
        Reader in = whole_;
        in.SeekTo(position);
        return NextChunk(in);
    }

    void FinishTracks() {
        for (const auto& track : movie_.tracks) {
            RecomputeDurations(*track, *movie_.header, file_.mode);
            if (ReadsIndexes()) UpdateBitRates(*track);
            track->Samples().DropNeedlessTables();
        }
        movie_.UpdateNextTrackId();
    }

    const Reader whole_;
    File& file_;
    Movie& movie_;
    AviMainHeader main_;
    std::vector<AviStream> streams_;
    std::uint64_t movieListStart_ = 0;
    std::uint64_t indexBytesLeft_;  ///< Indexes that add up to more than the file are reading each other in circles.
};

/// What follows the form type in the file's first chunk.
std::optional<Reader> AviForm(Reader whole) {
    auto riff = NextChunk(whole);
    return riff && riff->type == "RIFF" && riff->payload.FourCC() == "AVI " ? std::optional(riff->payload)
                                                                            : std::nullopt;
}

}  // namespace

bool IsAvi(Reader whole) {
    return AviForm(whole).has_value();
}

void ReadAvi(Reader whole, File& file) {
    // The file goes in twice: whole, for the absolute positions in indexes, and cut to the first
    // form, for the chunk loop.
    AviReader(whole, file).Read(Required(AviForm(whole)));
}

}  // namespace kvds::mp4
