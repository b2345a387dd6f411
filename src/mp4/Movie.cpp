/*
 * Reads the movie level of the box tree and answers lookups on it. Movie::Read first reads the
 * children and then applies what had to wait for them, the fragment duration and the per-track
 * defaults. Tracks are found by id but removed by identity, and FindPayload searches outwards from
 * the root into the movie's own boxes.
 */
#include "mp4/Movie.h"

#include <utility>

#include "mp4/Descriptors.h"

namespace kvds::mp4 {

void InitialObjectDescriptor::Read(Reader& in) {
    constexpr unsigned IdShift = 6;
    constexpr std::uint16_t HasUrl = 0x20;
    constexpr std::uint16_t InlineProfiles = 0x10;

    in.Fields(full);
    EnterDescriptor(in, InitialObjectDescriptorTag);
    const std::uint16_t idAndFlags = in.U16();
    // The id takes the upper ten bits. From 0x0050 come id 1 and, through bit 0x10, inline
    // profiles, but no URL.
    id = idAndFlags >> IdShift;
    includesInlineProfiles = idAndFlags & InlineProfiles;
    if (idAndFlags & HasUrl) {
        url = in.Text(in.U8());
        // With a URL no profiles or track ids are read, so the profiles keep their defaults of
        // 0xFF.
        return;
    }
    in.Fields(profiles);
    while (in.U8() == EsIdIncTag) {
        // A length cut short by the end of the data is not called malformed; the reader's failed
        // state already tells of it.
        Require(ReadDescriptorLength(in) == sizeof(std::uint32_t) || in.Failed(), MP4Malformed);
        trackIds.push_back(in.U32());
    }
}

void Movie::Read(Reader& in, const Anchor& anchor) {
    ReadChildren(*this, Children, in, anchor);
    if (in.Failed()) return;
    if (fragmentDuration) Required(header).SetDuration(*fragmentDuration);
    // The exchange empties the member while the loop works on the old list. Defaults for a track
    // that does not exist make the read fail.
    for (const TrackExtends& defaults : std::exchange(trackExtends, {})) {
        Create(Required(FindTrack(defaults.trackId)).extends) = defaults;
    }
}

Track* Movie::FindTrack(std::uint32_t id) const {
    const auto found =
        std::ranges::find_if(tracks, [id](const auto& track) { return track->header && track->header->trackId == id; });
    return found != tracks.end() ? found->get() : nullptr;
}

void Movie::RemoveTrack(const Track& track) {
    // Comparing addresses spares another track that has the same id.
    std::erase_if(tracks, [&](const auto& candidate) { return candidate.get() == &track; });
}

void Movie::UpdateNextTrackId() {
    // 64 bits keep the addition from wrapping: after 0xFFFFFFFF the next id stays at 0xFFFFFFFF
    // instead of becoming 0. Without tracks it is 1.
    std::uint64_t largest = 0;
    for (const auto& track : tracks) {
        if (track->header) largest = std::max<std::uint64_t>(largest, track->header->trackId);
    }
    Required(header).SetNextTrackId(Saturate<std::uint32_t>(largest + 1));
}

void* Root::FindPayload(MP4BoxId id) {
    // The root's own boxes win; without a movie the search ends here.
    if (void* node = FindChild(this, Children, id); node || !movie) return node;
    if (void* node = FindChild(movie.get(), Movie::Children, id)) return node;
    if (void* node = FindChild(movie->userData.get(), UserData::Children, id)) return node;
    return FindChild(movie->userMetadata.get(), UserMetadata::Children, id);
}

}  // namespace kvds::mp4
