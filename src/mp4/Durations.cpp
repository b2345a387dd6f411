#include "mp4/Durations.h"

namespace kvds::mp4 {
namespace {

std::uint64_t MediaDuration(const Track& track, MP4OpenMode mode) {
    // A media header may count the fragments in; the time at which they start then shows it.
    const std::uint64_t beforeFragments =
        mode == MP4ModeMetadata
            ? std::min(track.MediaHead().Duration(), track.fragments.firstDecodingTime.value_or(Max64))
            : Required(track.Samples().times).TotalDuration();
    return SaturatingAdd(beforeFragments, track.fragments.duration);
}

/// Whether the last edit is there to play the media to its end.
bool PlaysToTheEnd(const EditList& edits, bool fragmented) {
    const EditList::Entry& last = edits.entries.back();
    if (fragmented && last.duration == 0 && last.mediaTime >= 0) return true;  // ISO/IEC 14496-12, 8.6.6
    return edits.entries.size() <= 2 && last.mediaTime == 0;
}

std::uint64_t TrackDuration(Track& track, std::uint32_t movieTimescale) {
    const std::uint64_t media = Rescale(track.MediaHead().Duration(), movieTimescale, track.MediaHead().timescale);
    EditList* edits = track.Edits();
    if (!edits || edits->entries.empty()) return media;

    // The edits of a file being modified stay: an end that was trimmed off must not come back.
    if (!edits->HasOriginal() && PlaysToTheEnd(*edits, track.extends != nullptr)) {
        edits->entries.back().duration = media;
    }
    std::uint64_t total = 0;
    for (const EditList::Entry& edit : edits->entries) total = SaturatingAdd(total, edit.duration);
    return total;
}

}  // namespace

void RecomputeDurations(Track& track, MovieHeader& movie, MP4OpenMode mode) {
    track.MediaHead().SetDuration(MediaDuration(track, mode));
    const std::uint64_t duration = TrackDuration(track, movie.timescale);
    Required(track.header).SetDuration(duration);
    movie.SetDuration(std::max(movie.Duration(), duration));
}

}  // namespace kvds::mp4
