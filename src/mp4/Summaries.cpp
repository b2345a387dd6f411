/*
 * Condenses the box tree of an open file into the flat public records. `SummarizeMovie` counts the
 * tracks by class, and `SummarizeTrack` describes one track. The latter first fills in what all
 * classes share, then the stream descriptor, and last the fields of the track's class, so that
 * later steps can override earlier ones. Parts of the records point into the tree instead of
 * holding copies, so the file must outlive them.
 */
#include "mp4/Summaries.h"

namespace kvds::mp4 {
namespace {

// The result points into `info`, so the caller can update the counters in place. Classes without a
// group give null and show up only in the movie's total track count.
MP4MovieInfo::Tracks* TracksOfClass(MP4MovieInfo& info, MP4HandlerClass handlerClass) {
    if (IsVideo(handlerClass)) return &info.video;
    if (handlerClass == MP4HandlerAudio) return &info.audio;
    if (handlerClass == MP4HandlerSubpicture) return &info.subpicture;
    return handlerClass == MP4HandlerSubtitle ? &info.subtitle : nullptr;
}

// Stores a pointer to the bytes and not a copy. An empty configuration leaves an earlier one in
// place, which lets several sources be tried in turn, with the last non-empty one winning.
void SetDecoderConfig(MP4TrackInfo& info, const Bytes& config) {
    if (config.empty()) return;
    info.decoderConfig = config.data();
    info.decoderConfigSize = static_cast<std::uint32_t>(config.size());
}

void SetBitRates(MP4TrackInfo& info, const auto& rates) {
    info.averageBitRate = rates.averageBitRate;
    info.maxBitRate = rates.maxBitRate;
}

void AddSamples(MP4TrackInfo& info, const Track& track, MP4OpenMode mode) {
    // A track without a size table keeps the record's initial values here, and the fragments are
    // added on top of them.
    if (const auto& sizes = track.Samples().sizes) {
        info.sampleCount = sizes->count;
        info.largestSampleSize = sizes->Largest();
    }
    if (mode == MP4ModeMetadata) return;  // without the tables, the fragments alone would pass for the whole
    // The sum is clamped to the record's 32-bit field, so a huge count stays at the maximum
    // instead of wrapping to a small number.
    info.sampleCount = Saturate<std::uint32_t>(SaturatingAdd(info.sampleCount, track.fragments.sampleCount));
    info.largestSampleSize = std::max(info.largestSampleSize, track.fragments.largestSample);
}

void AddStreamDescriptor(MP4TrackInfo& info, const EsDescriptor& esds) {
    info.objectType = esds.objectType;
    SetBitRates(info, esds.rates);
    SetDecoderConfig(info, esds.decoderSpecificInfo);
}

void AddVideo(MP4TrackInfo& info, const SampleTable& table, MP4FileKind fileKind) {
    const SampleEntry& entry = table.description->First(EntryKind::Visual);
    info.format = entry.type;
    info.width = entry.visual.width;
    info.height = entry.visual.height;
    // AVI streams go by that code too, but have their configuration in the stream format.
    if (entry.type == "avc1" && fileKind != MP4KindAvi) {
        if (entry.btrt) SetBitRates(info, *entry.btrt);
        // `Required` fails if the `avcC` is absent, so the next line can dereference it. A stored
        // length size of 3 there means 4 bytes.
        SetDecoderConfig(info, Required(entry.avcC).parameterSets);
        info.nalLengthSize = entry.avcC->lengthSizeMinusOne + 1u;
    }
    // Comes after the `avcC`, so a non-empty extension replaces the parameter sets.
    SetDecoderConfig(info, entry.extension);
    // The first entry's value applies to the first sample. An empty table has no front element to
    // read.
    if (table.compositionOffsets && !table.compositionOffsets->entries.empty()) {
        info.firstCompositionOffset = table.compositionOffsets->entries.front().value;
    }
}

/// The channels of an AudioSpecificConfig (ISO/IEC 14496-3, 1.6.2.1) whose channel configuration names a layout.
std::optional<std::uint16_t> ChannelsOfAudioConfig(const Bytes& config) {
    constexpr unsigned EscapedObjectType = 31;
    constexpr unsigned ExplicitFrequency = 15;
    constexpr unsigned SevenPointOne = 7;

    // The fields before the channel configuration take 43 bits at most.
    std::uint64_t bits = 0;
    // Loads the first eight bytes, the earliest in the highest bits. Missing bytes become zeros,
    // and the check of `used` below rejects a result that relied on them.
    for (std::size_t i = 0; i < sizeof bits; ++i) bits = bits << 8 | (i < config.size() ? config[i] : 0);
    unsigned used = 0;
    // Consumes the next `width` bits from the top. `used` grows first, so the shift brings the
    // last bit of the field down to bit 0.
    const auto take = [&](unsigned width) {
        used += width;
        return static_cast<unsigned>(bits >> (64 - used) & ((1u << width) - 1));
    };
    // Both escapes must be consumed, or the channel field would be read from the wrong place. For
    // the bytes 0x12 0x10 there are none: the fields are 2, 4 and 2, which take 13 of 16 bits and
    // give two channels.
    if (take(5) == EscapedObjectType) take(6);
    if (take(4) == ExplicitFrequency) take(24);
    const unsigned configuration = take(4);
    // Configuration 0 and those above 7 yield no count here, and `ChannelsOf` then falls back to
    // the sample entry.
    if (used > config.size() * 8 || configuration == 0 || configuration > SevenPointOne) return std::nullopt;
    // Configurations 1 to 6 equal their number of channels, but 7 stands for eight.
    return static_cast<std::uint16_t>(configuration == SevenPointOne ? 8 : configuration);
}

// Under other object types the decoder-specific bytes need not be an AudioSpecificConfig, and
// parsing them as one would give a meaningless channel count.
bool CarriesAudioConfig(const EsDescriptor& esds) {
    constexpr std::uint8_t Mpeg4Audio = 0x40;
    constexpr std::uint8_t FirstMpeg2Aac = 0x66;
    constexpr std::uint8_t LastMpeg2Aac = 0x68;
    return esds.objectType == Mpeg4Audio || (esds.objectType >= FirstMpeg2Aac && esds.objectType <= LastMpeg2Aac);
}

/// ISO files leave the entry's count at its template value 2, and the stream's configuration has the real one. A
/// QuickTime sound description has its own.
std::uint16_t ChannelsOf(const SampleEntry& entry, MP4FileKind fileKind) {
    // A sound entry with a non-zero version is treated as QuickTime's, whatever the kind of the
    // file.
    const bool isQuickTime = fileKind == MP4KindQuickTime || entry.audio.version != 0;
    if (isQuickTime || !entry.esds || !CarriesAudioConfig(*entry.esds)) return entry.audio.channelCount;
    return ChannelsOfAudioConfig(entry.esds->decoderSpecificInfo).value_or(entry.audio.channelCount);
}

void AddAudio(MP4TrackInfo& info, const SampleEntry& entry, MP4FileKind fileKind) {
    info.format = entry.type;
    info.sampleRate = entry.audio.RateInHertz();
    info.bitsPerSample = entry.audio.sampleSize;
    info.channelCount = ChannelsOf(entry, fileKind);
    SetDecoderConfig(info, entry.extension);
}

void AddSubpicture(MP4TrackInfo& info, const SampleEntry& entry, const TrackHeader& header) {
    info.format = entry.type;
    // The track header holds 16.16 values, so the division keeps the whole pixels: 0x02D00000
    // gives 720.
    info.width = header.width / FixedOne;
    info.height = header.height / FixedOne;
}

}  // namespace

MP4MovieInfo SummarizeMovie(File& file) {
    const Movie& movie = Required(file.root.movie);
    MP4MovieInfo info;
    info.root = &file.root;
    // `Required` fails without a movie header, so the next line may use the pointer directly.
    info.timescale = Required(movie.header).timescale;
    info.duration = movie.header->Duration();
    info.fileKind = file.fileKind;
    info.trackCount = static_cast<std::uint32_t>(movie.tracks.size());
    for (const auto& track : movie.tracks) {
        const std::uint32_t id = Required(track->header).trackId;
        if (MP4MovieInfo::Tracks* tracks = TracksOfClass(info, track->HandlerClass())) {
            ++tracks->count;
            // Zero means that no track of this class has been met yet, so the first one in file
            // order is kept.
            if (tracks->firstId == 0) tracks->firstId = id;
        }
    }
    return info;
}

// Fails if the movie, the track, or one of the boxes required along the way is absent.
MP4TrackInfo SummarizeTrack(const File& file, std::uint32_t trackId) {
    const Movie& movie = Required(file.root.movie);
    const std::uint32_t movieTimescale = Required(movie.header).timescale;
    Track& track = Required(movie.FindTrack(trackId));
    const MediaHeader& media = track.MediaHead();
    const SampleDescription& description = Required(track.Samples().description);

    MP4TrackInfo info;
    info.track = &track;
    info.trackId = trackId;
    info.flags = track.header->full.flags;
    info.handlerClass = track.HandlerClass();
    // The pointer refers to the handler's own string and holds only as long as that string is
    // neither changed nor destroyed.
    info.handlerName = Required(track.media->handler).name.c_str();
    info.language = media.language.Letters();
    info.timescale = media.timescale;
    info.firstEditDelay = track.FirstEditDelay(movieTimescale);
    // The track header counts in the movie's timescale. A duration of 1200 at 600 per second
    // becomes 180000 for media at 90000.
    info.duration = Rescale(track.header->Duration(), media.timescale, movieTimescale);
    info.sampleEntryCount = static_cast<std::uint32_t>(description.entries.size());
    AddSamples(info, track, file.mode);
    // Only the first sample entry's descriptor is used. This must precede the steps by class
    // below, whose own non-empty configuration takes priority.
    if (!description.entries.empty() && description.entries.front().esds) {
        AddStreamDescriptor(info, *description.entries.front().esds);
    }

    if (IsVideo(info.handlerClass)) {
        AddVideo(info, track.Samples(), file.fileKind);
    } else if (info.handlerClass == MP4HandlerAudio) {
        AddAudio(info, description.First(EntryKind::Audio), file.fileKind);
    } else if (info.handlerClass == MP4HandlerSubpicture) {
        AddSubpicture(info, description.First(EntryKind::Generic), *track.header);
    }
    return info;
}

}  // namespace kvds::mp4
