#pragma once

/// The top of the box tree.

#include "mp4/Profile.h"
#include "mp4/Track.h"

namespace kvds::mp4 {

/// `iods`, of ISO/IEC 14496-14.
struct InitialObjectDescriptor {
    void Read(Reader& in);

    FullBox full;
    std::uint16_t id = 1;
    bool includesInlineProfiles = false;
    std::optional<std::string> url;
    std::array<std::uint8_t, 5> profiles = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  ///< OD, scene, audio, visual, graphics.
    std::vector<std::uint32_t> trackIds;
};

/// `qzrm`, the product's own marker.
struct Qzrm : Leaf {
    void Transfer(auto& io) { io.Fields(value, bytes); }

    std::uint32_t value = 1;
    std::array<std::uint8_t, 3> bytes{};
};

/// `udta`
struct UserData : Container {
    static const ChildTable Children;

    Slot<Qzrm> qzrm;
    const std::vector<MP4Chapter>* chapters = nullptr;  ///< The file's list, linked for writing.
};

/// `moov`
struct Movie : Container {
    static const ChildTable Children;

    /// More tracks than this mark a hostile file: a track costs far more memory and time than its smallest box.
    static constexpr std::size_t MaxTracks = 1024;

    void Read(Reader& in, const Anchor& anchor);

    /// The first track with that id, or null.
    Track* FindTrack(std::uint32_t id) const;
    void RemoveTrack(const Track& track);

    /// Makes the next track id follow the largest in use.
    void UpdateNextTrackId();

    Slot<MovieHeader> header;
    Slot<InitialObjectDescriptor> objectDescriptor;
    std::vector<Slot<Track>> tracks;
    Slot<UserMetadata> userMetadata;
    Slot<UserData> userData;

    /// What `mvex` held. It may stand before the tracks it speaks of, so it waits here until they are read.
    std::optional<std::uint64_t> fragmentDuration;
    std::vector<TrackExtends> trackExtends;

    bool compressed = false;  ///< It came out of a `cmov`.
    bool changed = false;
};

struct Root : Container {
    static const ChildTable Children;

    /// The node of a box at the root, in the movie, or in the movie's user data or user metadata; or null.
    void* FindPayload(MP4BoxId id);

    Slot<MP4FileType> fileType;
    Slot<Profile> profile;
    Slot<Movie> movie;
};

}  // namespace kvds::mp4
