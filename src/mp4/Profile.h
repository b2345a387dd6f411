#pragma once

#include "mp4/BitRates.h"

namespace kvds::mp4 {

inline constexpr BoxType ProfileType = NamedUuid("PROF");

/// What the profiles of an audio and of a video track start with.
struct TrackProfile {
    enum Flags : std::uint32_t { HasBitRates = 2, VariableFrameRate = 4 };

    void Transfer(auto& io) { io.Fields(full, trackId, codec, codecInfo, flags, averageKbps, peakKbps); }

    FullBox full;
    std::uint32_t trackId = 0;
    MP4FourCC codec;
    std::uint32_t codecInfo = 0;
    std::uint32_t flags = 0;
    std::uint32_t averageKbps = 0;
    std::uint32_t peakKbps = 0;
    std::array<std::uint32_t, 2> format{};  ///< Ends the entry; kept as read.

    std::optional<std::uint64_t> position;  ///< Where the source has the entry, if it has all of it.
};

/// `APRF`
struct AudioProfile : TrackProfile {
    void Transfer(auto& io) { io.Fields(static_cast<TrackProfile&>(*this), format); }
};

/// `VPRF`
struct VideoProfile : TrackProfile {
    void Transfer(auto& io) { io.Fields(static_cast<TrackProfile&>(*this), averageFrameRate, maxFrameRate, format); }

    std::uint32_t averageFrameRate = 0;  ///< 16.16
    std::uint32_t maxFrameRate = 0;      ///< 16.16
};

/// `FPRF`
struct FileProfile {
    void Transfer(auto& io) { io.Fields(full, values); }

    FullBox full;
    std::array<std::uint32_t, 2> values{};
};

/// The profile box, from which portable players learn whether they can play a file.
struct Profile : Leaf {
    void Read(Reader& in);
    void Write(Writer& out);

    /// Brings the track's entry, if it has one, up to date.
    void Update(const Track& track, const BitRates& rates);

    FullBox full;
    FileProfile file;
    std::vector<AudioProfile> audio;
    std::vector<VideoProfile> video;
};

}  // namespace kvds::mp4
