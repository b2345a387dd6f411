#pragma once

#include <cstdint>
#include <optional>

#include "disc/Base/Sector.h"

namespace kvds {

/// Drives number their tracks with 16 bits (MMC, READ TRACK INFORMATION).
inline constexpr std::uint32_t MaxTrackNumber = 0xFFFF;

struct SessionInfo {
    std::uint32_t sessions = 0;
    std::uint32_t firstTrack = 0;
    std::uint32_t lastTrack = 0;
};

struct TrackInfo {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t end = 0;
    bool usable = false;  ///< The track may hold a file system.
};

/// A disc as the file-system readers see it. They never touch a drive themselves.
class SectorSource {
public:
    virtual std::optional<Sector> ReadSector(std::uint32_t sector) = 0;
    virtual std::optional<SessionInfo> GetSessionInfo() = 0;
    virtual std::optional<TrackInfo> GetTrackInfo(std::uint32_t track) = 0;

    /// The number of sectors of the disc.
    virtual std::optional<std::uint32_t> GetCapacity() = 0;

    /// Where a sector really lies, on a disc that keeps some elsewhere than their numbers say.
    virtual std::uint32_t TranslateSector(std::uint32_t sector) { return sector; }

protected:
    ~SectorSource() = default;
};

}  // namespace kvds
