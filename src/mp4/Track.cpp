/*
 * Builds new tracks and handles the boxes directly below a track. `Track::Build` creates the tree
 * from the header down to an empty sample table, so that the accessors find each box they require.
 * The reference and edit list boxes have their own readers and writers, because their layout
 * depends on a type code or on the width of their values.
 */
#include "mp4/Track.h"

#include <utility>

namespace kvds::mp4 {
namespace {

/// In the order of TrackReference::Type, after Other.
constexpr std::array<MP4FourCC, 6> ReferenceCodes = {"hint", "cdsc", "dpnd", "ipir", "mpod", "sync"};

const char* DefaultHandlerName(MP4HandlerClass handlerClass) {
    switch (handlerClass) {
    case MP4HandlerVideo: return "Video Media Handler";
    case MP4HandlerAudio: return "Sound Media Handler";
    case MP4HandlerHint: return "Hint Media Handler";
    case MP4HandlerSubpicture: return "Subpicture Media Handler";
    case MP4HandlerSubtitle: return "Subtitle Media Handler";
    case MP4HandlerInterleaved: return "Interleaved Media Handler";
    default: return "Default Media Handler";
    }
}

// Creates the one media header that fits the entry kind, then a data reference with one entry and
// the empty tables.
void BuildMediaInformation(MediaInformation& information, MP4HandlerClass handlerClass) {
    switch (EntryKindOf(handlerClass)) {
    case EntryKind::Visual: Create(information.videoHeader); break;
    case EntryKind::Audio: Create(information.soundHeader); break;
    case EntryKind::Hint: Create(information.hintHeader); break;
    case EntryKind::Generic: Create(information.nullHeader); break;
    }
    Create(Create(information.dataInformation).reference).entries.emplace_back();

    SampleTable& samples = Create(information.sampleTable);
    Create(samples.description).entries.emplace_back(EntryKindOf(handlerClass));
    Create(samples.times);
    Create(samples.sampleToChunk);
    Create(samples.sizes);
    Create(samples.chunkOffsets);
    // Without this table every sample counts as a sync sample, which suits the other classes.
    // Video has to list its sync samples.
    if (IsVideo(handlerClass)) Create(samples.syncSamples);
}

}  // namespace

void TrackReference::Read(Reader& in) {
    auto child = NextBox(in);
    if (!child) return;
    const auto code = std::ranges::find(ReferenceCodes, child->type.code);
    // The added 1 skips `Other`: "cdsc" at index 1 becomes 2, `ContentDescription`. An unknown
    // code leaves the type at `Other`, but its track IDs are still read.
    if (code != ReferenceCodes.end()) type = static_cast<Type>(code - ReferenceCodes.begin() + 1);
    // The division drops an incomplete ID at the end, so 10 bytes give two.
    trackIds = child->payload.Table<std::uint32_t>(child->payload.Remaining() / sizeof(std::uint32_t));
}

void TrackReference::Write(Writer& out) const {
    // `Other` has no code to write, and subtracting 1 from it would give no valid index.
    Require(type != Type::Other, MP4Missing);
    out.Box(BoxType(ReferenceCodes.at(static_cast<std::size_t>(type) - 1)), [&] { out.Fields(trackIds); });
}

void EditList::Read(Reader& in) {
    in.Fields(full);
    const bool wide = full.version == 1;
    // An entry takes 8 + 8 + 2 + 2 bytes in version 1 and 4 + 4 + 2 + 2 otherwise.
    in.ForEachEntry(in.U32(), wide ? 20 : 12, [&](Reader fields) {
        Entry& entry = entries.emplace_back();
        fields.Number(entry.duration, full.TimeWidth());
        // The narrow value goes through a signed 32-bit type to keep its sign. 0xFFFFFFFF thus
        // becomes -1, which is `EmptyEdit`, and not 4294967295.
        entry.mediaTime = wide ? static_cast<std::int64_t>(fields.U64()) : static_cast<std::int32_t>(fields.U32());
        fields.Fields(entry.rateInteger, entry.rateFraction);
    });
}

void EditList::Write(Writer& out) const {
    // All entries share one width, so they are all examined before the header goes out. The
    // version is raised on a copy, since writing leaves the box itself unchanged.
    FullBox written = full;
    for (const Entry& entry : entries) {
        if (Needs64Bits(entry.duration) || !std::in_range<std::int32_t>(entry.mediaTime)) written.version = 1;
    }
    out.Fields(written);
    out.U32(entries.size());
    for (const Entry& entry : entries) {
        out.Number(entry.duration, written.TimeWidth());
        out.Number(static_cast<std::uint64_t>(entry.mediaTime), written.TimeWidth());
        out.Fields(entry.rateInteger, entry.rateFraction);
    }
}

void EditList::Append(const Entry& entry) {
    entries.push_back(entry);
    // An empty edit switches the list to version 1, although -1 would also fit the narrow field.
    if (entry.mediaTime == EmptyEdit) full.version = 1;
    DropOriginal();
}

void Track::Build(std::uint32_t id, MP4HandlerClass handlerClass, std::uint32_t timescale) {
    changed = true;
    Create(header).trackId = id;
    Create(media);
    Create(media->header).timescale = timescale;
    Create(media->handler).handlerClass = handlerClass;
    media->handler->name = DefaultHandlerName(handlerClass);
    BuildMediaInformation(Create(media->information), handlerClass);

    // The remaining steps are for sound only. Other classes keep a volume of zero.
    if (handlerClass != MP4HandlerAudio) return;
    header->volume = FullVolume;
    // A rate that 16.16 cannot hold is left zero, which sends players to the media timescale.
    const std::uint64_t rate = std::uint64_t{timescale} * FixedOne;
    // At 48000 the product is 3145728000 and fits in 32 bits. At 90000 it is 5898240000 and does
    // not.
    if (!Needs64Bits(rate)) Samples().description->entries.front().audio.sampleRate = static_cast<std::uint32_t>(rate);
}

MP4HandlerClass Track::HandlerClass() const {
    return media && media->handler ? media->handler->handlerClass : MP4HandlerOther;
}

std::uint64_t Track::FirstEditDelay(std::uint32_t movieTimescale) const {
    const EditList* edits = Edits();
    if (!edits || edits->entries.size() != 2) return 0;
    // Only an empty edit followed by one that starts at media time 0 counts as a delay. Any other
    // list reports none.
    if (edits->entries[0].mediaTime != EditList::EmptyEdit || edits->entries[1].mediaTime != 0) return 0;
    // An empty edit of 300 at a movie timescale of 600 is 45000 for media at 90000.
    return Rescale(edits->entries[0].duration, MediaHead().timescale, movieTimescale);
}

}  // namespace kvds::mp4
