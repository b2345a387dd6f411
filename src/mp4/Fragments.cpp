/*
 * Adds up the samples of movie fragments per track, without building tables for them.
 * ReadMovieExtends collects the defaults that the movie announces; ReadMovieFragment then walks
 * the traf boxes, where tfhd picks the track and adjusts its defaults, and trun adds to the
 * track's FragmentTotals. The totals grow across fragments, so a fragment must be read once, and
 * after the movie.
 */
#include "mp4/Fragments.h"

#include <bit>

#include "mp4/File.h"

namespace kvds::mp4 {
namespace {

enum TrackFragmentFlags : std::uint32_t {
    HasBaseDataOffset = 0x01,
    HasDescriptionIndex = 0x02,
    HasDefaultDuration = 0x08,
    HasDefaultSize = 0x10,
};

enum TrackRunFlags : std::uint32_t {
    HasDataOffset = 0x001,
    HasFirstSampleFlags = 0x004,
    HasDurations = 0x100,
    HasSizes = 0x200,
    PerSampleFields = 0xF00,
};

std::uint64_t ReadTime(Reader& in) {
    FullBox full;
    in.Fields(full);
    return in.BigEndian(full.TimeWidth());
}

/// `tfhd`: returns the fragment's track, if the movie announced it, and that track's defaults for this fragment.
Track* ReadFragmentHeader(Reader& in, const Movie& movie, TrackExtends& defaults) {
    FullBox full;
    in.Fields(full);
    Track* track = movie.FindTrack(in.U32());
    if (!track || !track->extends) return nullptr;
    // A copy, so that what this fragment overrides does not reach the next. The optional fields
    // follow in the order of these tests, so even the unused offset has to be skipped.
    defaults = *track->extends;
    if (full.flags & HasBaseDataOffset) in.Skip(sizeof(std::uint64_t));
    if (full.flags & HasDescriptionIndex) in.Fields(defaults.descriptionIndex);
    if (full.flags & HasDefaultDuration) in.Fields(defaults.sampleDuration);
    if (full.flags & HasDefaultSize) in.Fields(defaults.sampleSize);
    return track;
}

/// `trun`
void ReadRun(Reader& in, const TrackExtends& defaults, FragmentTotals& totals) {
    const auto add = [&](std::uint64_t count, std::uint32_t duration, std::uint32_t size) {
        totals.sampleCount = SaturatingAdd(totals.sampleCount, count);
        // The count is widened to 64 bits, so the product of two 32-bit values cannot overflow.
        totals.duration = SaturatingAdd(totals.duration, count * duration);
        totals.largestSample = std::max(totals.largestSample, size);
    };

    FullBox full;
    std::uint32_t count = 0;
    in.Fields(full, count);
    if (full.flags & HasDataOffset) in.Skip(sizeof(std::uint32_t));
    if (full.flags & HasFirstSampleFlags) in.Skip(sizeof(std::uint32_t));

    // One four-byte field for each flag set: 0x300 makes 8 bytes a sample.
    const auto entrySize = static_cast<std::uint32_t>(std::popcount(full.flags & PerSampleFields)) * 4;
    if (entrySize == 0) return add(count, defaults.sampleDuration, defaults.sampleSize);
    // With 20 bytes left and 8 to an entry, a count of 3 does not fit, and the run adds nothing.
    if (count > in.Remaining() / entrySize) return;  // a damaged run does not cost the file its other fragments
    in.ForEachEntry(count, entrySize, [&](Reader entry) {
        // Read in a statement of its own, because the size comes after it in the entry.
        const std::uint32_t duration = full.flags & HasDurations ? entry.U32() : defaults.sampleDuration;
        add(1, duration, full.flags & HasSizes ? entry.U32() : defaults.sampleSize);
    });
}

/// `traf`
void ReadTrackFragment(Reader& in, const Movie& movie) {
    auto header = NextBox(in);
    if (!header || header->type != "tfhd") return;
    TrackExtends defaults;
    Track* track = ReadFragmentHeader(header->payload, movie, defaults);
    if (!track) return;

    FragmentTotals& totals = track->fragments;
    while (auto box = NextBox(in)) {
        // A time is taken only while no sample has been counted, so later fragments do not replace
        // the start of the first.
        if (box->type == "tfdt" && totals.sampleCount == 0) totals.firstDecodingTime = ReadTime(box->payload);
        if (box->type == "trun") ReadRun(box->payload, defaults, totals);
    }
}

}  // namespace

void ReadMovieExtends(Reader& in, File& file) {
    Require(file.mode != MP4ModeModify, NotModifiable);
    Movie& movie = *file.root.movie;
    while (auto box = NextBox(in)) {
        if (box->type == "mehd") movie.fragmentDuration = ReadTime(box->payload);
        if (box->type == "trex") box->payload.Fields(movie.trackExtends.emplace_back());
    }
}

void ReadMovieFragment(Reader& in, File& file) {
    Require(file.mode != MP4ModeModify, NotModifiable);
    // Fragments in front of the movie add nothing, as there is no track to find yet.
    if (!file.root.movie) return;
    while (auto box = NextBox(in)) {
        if (box->type == "traf") ReadTrackFragment(box->payload, *file.root.movie);
    }
}

}  // namespace kvds::mp4
