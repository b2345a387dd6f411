#pragma once

/// The headers of movie, track and media, which have their times and duration in common.

#include "mp4/Arithmetic.h"
#include "mp4/BoxTree.h"
#include "mp4/Language.h"

namespace kvds::mp4 {

inline constexpr std::uint32_t DefaultTimescale = 90'000;
inline constexpr std::uint16_t FullVolume = 0x0100;

using Matrix = std::array<std::uint32_t, 9>;
inline constexpr Matrix IdentityMatrix = {FixedOne, 0, 0, 0, FixedOne, 0, 0, 0, 0x40000000};

/// Starts with both times at the present moment, and goes to version 1 as soon as a value needs it.
class TimedHeader : public Leaf {
public:
    TimedHeader();

    std::uint64_t Duration() const { return duration_; }
    void SetDuration(std::uint64_t duration);
    void MarkModified();

    FullBox full;

protected:
    /// The start of the box, which has `between` between the times and the duration.
    void TransferTimes(auto& io, auto&... between) {
        io.Fields(full);
        io.Number(creationTime_, full.TimeWidth());
        io.Number(modificationTime_, full.TimeWidth());
        io.Fields(between...);
        io.Number(duration_, full.TimeWidth());
    }

private:
    void Set(std::uint64_t& field, std::uint64_t value);

    std::uint64_t creationTime_ = 0;
    std::uint64_t modificationTime_ = 0;
    std::uint64_t duration_ = 0;
};

/// `mvhd`
struct MovieHeader : TimedHeader {
    void Transfer(auto& io) {
        TransferTimes(io, timescale);
        io.Fields(rate, volume, reserved, matrix, quickTimeTimes, nextTrackId);
    }

    void SetNextTrackId(std::uint32_t id) {
        nextTrackId = id;
        DropOriginal();
    }

    std::uint32_t timescale = DefaultTimescale;
    std::uint32_t rate = FixedOne;
    std::uint16_t volume = FullVolume;
    std::array<std::uint8_t, 10> reserved{};
    Matrix matrix = IdentityMatrix;
    std::array<std::uint8_t, 24> quickTimeTimes{};  ///< Preview, poster, selection and current time.
    std::uint32_t nextTrackId = 1;
};

/// `tkhd`
struct TrackHeader : TimedHeader {
    enum Flags : std::uint32_t { Enabled = 1, InMovie = 2, InPreview = 4 };

    TrackHeader() { full.flags = Enabled | InMovie | InPreview; }

    void Transfer(auto& io) {
        TransferTimes(io, trackId, reserved1);
        io.Fields(reserved2, layer, alternateGroup, volume, reserved3, matrix, width, height);
    }

    std::uint32_t trackId = 0;
    std::uint32_t reserved1 = 0;
    std::uint64_t reserved2 = 0;
    std::uint16_t layer = 0;
    std::uint16_t alternateGroup = 0;
    std::uint16_t volume = 0;
    std::uint16_t reserved3 = 0;
    Matrix matrix = IdentityMatrix;
    std::uint32_t width = 0;   ///< 16.16
    std::uint32_t height = 0;  ///< 16.16
};

/// `mdhd`
struct MediaHeader : TimedHeader {
    void Transfer(auto& io) {
        TransferTimes(io, timescale);
        io.Fields(language, quality);
    }

    std::uint32_t timescale = DefaultTimescale;
    Language language;
    std::uint16_t quality = 0;
};

}  // namespace kvds::mp4
