#pragma once

#include "disc/Base/SectorRemapTable.h"
#include "disc/Base/SectorSource.h"
#include "disc/DriveForwarder.h"
#include "foundation/com/CritSec.h"

namespace kvds {

/// The disc manager's codes for the discs that may be left unfinished, without a file system in the usual place. They
/// are named for what this library looks for on them.
enum class DiscTypeCode : std::uint32_t {
    Plain = 1,
    TemporaryVmgiInTrack = 2,
    TemporaryVmgiAtAnchor = 3,
    Remapped = 9,
    RemappedOnDemand = 10,
    Unknown = 0xFFFFFFFF,
};

constexpr bool MayHaveRemapBlock(DiscTypeCode type) {
    return type == DiscTypeCode::Remapped || type == DiscTypeCode::RemappedOnDemand;
}

constexpr bool MayBeUnfinished(DiscTypeCode type) {
    return MayHaveRemapBlock(type) || (type >= DiscTypeCode::Plain && type <= DiscTypeCode::TemporaryVmgiAtAnchor);
}

/// The disc in a drive as a source of sectors. Sectors, sessions and tracks are asked for under the lock.
class DriveReader final : public SectorSource {
public:
    /// All three must outlive the reader.
    DriveReader(DriveForwarder& drive, CCritSec& lock, const CSectorRemapTable& remapTable)
        : drive_(drive), lock_(lock), remapTable_(remapTable) {}

    std::optional<Sector> ReadSector(std::uint32_t sector) override;
    std::optional<SessionInfo> GetSessionInfo() override { return QuerySessions().info; }
    std::optional<TrackInfo> GetTrackInfo(std::uint32_t track) override;
    std::optional<std::uint32_t> GetCapacity() override;
    std::uint32_t TranslateSector(std::uint32_t sector) override { return remapTable_.RemapSector(sector); }

    /// Unknown when the drive fails.
    DiscTypeCode GetDiscType();

    struct Sessions {
        std::optional<SessionInfo> info;
        bool unreadable = false;  ///< There is no information because the drive cannot read the disc at all.

        bool IsSingle() const { return info && info->sessions <= 1; }
    };

    Sessions QuerySessions();

private:
    DriveForwarder& drive_;
    CCritSec& lock_;
    const CSectorRemapTable& remapTable_;
};

}  // namespace kvds
