/*
 * Reads, writes and refreshes the profile box, which has one file entry followed by entries for
 * video and audio tracks. Reading notes where each complete track entry lies in the source. Update
 * uses that position to patch the new bit rates, and frame rates for video, over the old entry.
 */
#include "mp4/Profile.h"

namespace kvds::mp4 {
namespace {

void ReadEntry(Reader& in, auto& entry) {
    // The position must be taken before the fields are read, as reading moves on. A truncated
    // entry gets none, since a patch of full size would run past its end.
    if (in.Remaining() >= Encode(entry).size()) entry.position = in.Position();
    in.Fields(entry);
}

void SetFrameRates(VideoProfile& entry, const Track& track) {
    const MediaHeader& media = track.MediaHead();
    const DecodingTimes& times = Required(track.Samples().times);
    const std::uint64_t frames = Required(track.Samples().sizes).count;
    // FixedOne makes the rate 16.16. With 300 frames, a timescale of 1000 and a duration of 10,000
    // the result is 1,966,080, or 30 frames per second.
    entry.averageFrameRate = Saturate<std::uint32_t>(Rescale(frames * FixedOne, media.timescale, media.Duration()));
    // The shortest frame gives the highest rate: a delta of 40 at timescale 1000 means 25 frames
    // per second.
    entry.maxFrameRate = Saturate<std::uint32_t>(Rescale(FixedOne, media.timescale, times.SmallestDelta()));
    if (times.entries.size() > 1) entry.flags |= TrackProfile::VariableFrameRate;
}

}  // namespace

void Profile::Read(Reader& in) {
    in.Fields(full);
    const std::uint32_t count = in.U32();
    auto box = NextBox(in);
    if (in.Failed()) return;
    // The file entry is mandatory and comes first.
    Require(count != 0 && box && box->type == "FPRF", MP4Malformed);
    box->payload.Fields(file);
    // Starts at 1 because the count includes the file entry. Boxes of other types use up a turn
    // but are not kept.
    for (std::uint32_t i = 1; i < count && (box = NextBox(in)); ++i) {
        if (box->type == "APRF") ReadEntry(box->payload, audio.emplace_back());
        if (box->type == "VPRF") ReadEntry(box->payload, video.emplace_back());
    }
}

void Profile::Write(Writer& out) {
    out.Fields(full);
    // The 1 is the file entry; two video tracks and one audio track make 4.
    out.U32(1 + video.size() + audio.size());
    out.Box("FPRF", [&] { out.Fields(file); });
    for (VideoProfile& entry : video) out.Box("VPRF", [&] { out.Fields(entry); });
    for (AudioProfile& entry : audio) out.Box("APRF", [&] { out.Fields(entry); });
}

void Profile::Update(const Track& track, const BitRates& rates) {
    const auto store = [&](auto& entry) {
        entry.flags |= TrackProfile::HasBitRates;
        // The division drops the remainder, so 128,500 bits per second become 128.
        entry.averageKbps = rates.average / 1000;
        entry.peakKbps = rates.peak / 1000;
        if (entry.position) Patch(*entry.position, Encode(entry));
    };

    const std::uint32_t id = Required(track.header).trackId;
    if (const auto ofVideo = std::ranges::find(video, id, &VideoProfile::trackId); ofVideo != video.end()) {
        // The frame rates have to be set first, because `store` encodes the whole entry for the
        // patch.
        SetFrameRates(*ofVideo, track);
        store(*ofVideo);
    } else if (const auto ofAudio = std::ranges::find(audio, id, &AudioProfile::trackId); ofAudio != audio.end()) {
        store(*ofAudio);
    }
}

}  // namespace kvds::mp4
