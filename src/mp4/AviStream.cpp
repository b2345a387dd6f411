/*
 * Turns the `strl` list of an AVI stream into a track. The constructor collects header, format,
 * name and index chunks; CreateTrack then builds the track and fills its first sample entry from
 * the stored format; AddChunk appends a sample per chunk to its tables. CreateTrack has to run
 * before AddChunk, which drops chunks while `track_` is null. It also moves the cursor of
 * `format_`, so the format can be consumed only once.
 */
#include "mp4/AviStream.h"

#include <cstdlib>

#include "mp4/File.h"

namespace kvds::mp4 {
namespace {

constexpr std::uint32_t DwordSize = 4;

MP4HandlerClass HandlerClassOf(MP4FourCC streamType) {
    if (streamType == "vids") return MP4HandlerVideo;
    if (streamType == "auds") return MP4HandlerAudio;
    return streamType == "iavs" ? MP4HandlerInterleaved : MP4HandlerOther;
}

/// A bitmap stored top-down states a negative height.
std::uint16_t Dimension(std::uint32_t stated) {
    // Widening to 64 bits first gives even the lowest 32-bit value a positive counterpart. A
    // stated 0xFFFFFF10 is -240 and yields 240.
    return Saturate<std::uint16_t>(std::abs(std::int64_t{static_cast<std::int32_t>(stated)}));
}

}  // namespace

void AviMainHeader::Read(Reader& in) {
    constexpr std::uint32_t HasIndexFlag = 0x10;
    in.Skip(3 * DwordSize);  // frame time, data rate, padding
    hasIndex = in.U32LE() & HasIndexFlag;
    in.Skip(4 * DwordSize);  // total frames, initial frames, streams, buffer size
    width = in.U32LE();
    height = in.U32LE();
}

// Until a `strf` chunk turns up, `format_` is an empty range at the end of the list. If a chunk
// type is repeated, the last one wins.
AviStream::AviStream(Reader list) : format_(list.Stretch(list.End(), list.End())) {
    while (auto chunk = NextChunk(list)) {
        if (chunk->type == "strh") ReadHeader(chunk->payload);
        if (chunk->type == "strf") format_ = chunk->payload;
        if (chunk->type == "strn") name_ = chunk->payload.Text(chunk->payload.Remaining());
        if (chunk->type == "indx") openDmlIndex_ = chunk->payload;
    }
}

void AviStream::ReadHeader(Reader& in) {
    constexpr std::uint32_t DisabledFlag = 0x01;
    handlerClass_ = HandlerClassOf(in.FourCC());
    codec_ = in.FourCC();
    disabled_ = in.U32LE() & DisabledFlag;
    in.Skip(2 * DwordSize);  // priority and language, initial frames
    scale_ = in.U32LE();
    rate_ = in.U32LE();
    start_ = in.U32LE();
    length_ = in.U32LE();
    in.Skip(2 * DwordSize);  // buffer size, quality
    sampleUnit_ = in.U32LE();
}

bool AviStream::IsUsable() const {
    return handlerClass_ != MP4HandlerOther;
}

void AviStream::CreateTrack(File& file, std::uint32_t trackId, const AviMainHeader& main) {
    // The rate becomes the media timescale, so a sample lasts `scale_` ticks. With rate 30000 and
    // scale 1001, 300 samples make 300300 ticks, or 10.01 seconds.
    track_ = &file.CreateTrack(handlerClass_, rate_, name_ ? name_->c_str() : nullptr, nullptr);
    TrackHeader& header = *track_->header;
    header.trackId = trackId;
    if (disabled_) header.full.flags &= ~TrackHeader::Enabled;

    SampleEntry& entry = track_->Samples().description->entries.front();
    Create(entry.esds);
    if (handlerClass_ == MP4HandlerAudio) {
        DescribeAudio(entry);
    } else if (handlerClass_ == MP4HandlerVideo) {
        DescribeVideo(entry);
    } else {
        // An interleaved stream takes its picture size from the main header, as its format chunk
        // is not parsed here.
        entry.type = codec_;
        entry.visual.width = Dimension(main.width);
        entry.visual.height = Dimension(main.height);
    }
    header.width = entry.visual.width * FixedOne;
    header.height = entry.visual.height * FixedOne;

    track_->MediaHead().SetDuration(std::uint64_t{length_} * scale_);
    track_->Samples().sampleToChunk->Append({});
    if (start_ != 0) AddStartDelay(file.root.movie->header->timescale);
}

/// From a BITMAPINFOHEADER.
void AviStream::DescribeVideo(SampleEntry& entry) {
    format_.Skip(DwordSize);  // structure size
    entry.visual.width = Dimension(format_.U32LE());
    entry.visual.height = Dimension(format_.U32LE());
    format_.Skip(sizeof(std::uint16_t));  // planes
    entry.visual.depth = format_.U16LE();
    entry.type = format_.FourCC();
    format_.Skip(5 * DwordSize);  // image size, resolutions, colour counts
    // The reads above consumed 4 + 8 + 2 + 2 + 4 + 20 = 40 bytes, the whole structure; what
    // follows belongs to the codec.
    entry.esds->decoderSpecificInfo = format_.Rest();
}

/// From a WAVEFORMATEX.
void AviStream::DescribeAudio(SampleEntry& entry) {
    const std::uint16_t formatTag = format_.U16LE();
    // The tag fills the low two bytes of the code: 0x0055 becomes 0, 0, 0x00, 0x55.
    entry.type.code = {0, 0, static_cast<char>(formatTag >> 8), static_cast<char>(formatTag)};
    entry.audio.channelCount = format_.U16LE();
    entry.audio.wideSampleRate = format_.U32LE();
    format_.Skip(DwordSize);  // bytes per second
    // Replaces the unit from the stream header; AddChunk divides chunk sizes by it.
    sampleUnit_ = format_.U16LE();
    entry.audio.sampleSize = format_.U16LE();
    const std::uint16_t extraSize = format_.U16LE();
    // The stated size may exceed what the chunk holds, so it is capped.
    entry.esds->decoderSpecificInfo = format_.Take(std::min<std::uint64_t>(extraSize, format_.Remaining()));
}

// An empty edit holds back the start, and a second edit plays the media. Edit durations count in
// the movie's timescale: start 50 at scale 1 and rate 25 is 2000 in a timescale of 1000.
void AviStream::AddStartDelay(std::uint32_t movieTimescale) {
    const auto inMovieTime = [&](std::uint64_t samples) { return Rescale(samples * scale_, movieTimescale, rate_); };
    EditList& edits = Create(Create(track_->edit).list);
    edits.Append({.duration = inMovieTime(start_), .mediaTime = EditList::EmptyEdit});
    edits.Append({.duration = inMovieTime(length_)});
}

void AviStream::AddChunk(std::uint64_t dataOffset, std::uint32_t size, bool keyFrame) {
    if (!track_) return;
    SampleTable& table = track_->Samples();
    // With a unit of 4, a chunk of 4096 bytes lasts 1024 samples and one of 10 bytes lasts 3.
    const std::uint64_t samples = sampleUnit_ != 0 ? DivideRoundingUp(size, sampleUnit_) : 1;
    table.chunkOffsets->Append(dataOffset);
    table.sizes->Append(size);
    table.times->Append({1, Saturate<std::uint32_t>(samples * scale_)});
    // Sync samples are numbered from 1, so the count after the append above is the new sample's
    // number.
    if (keyFrame && table.syncSamples) table.syncSamples->Append(table.sizes->count);
}

}  // namespace kvds::mp4
