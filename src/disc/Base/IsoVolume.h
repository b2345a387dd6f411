#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disc/Base/DamagedDisc.h"
#include "disc/Base/Listing.h"
#include "disc/Base/SectorSource.h"

namespace kvds {

/// The ISO 9660 side of a volume, for the length of one operation. Damage throws DamagedDisc.
///
/// Every way in leads through the first sector of the path table, as suits the layouts of video discs. Files in the
/// root directory, and directories that this sector does not name, are neither found nor listed.
class IsoVolume {
public:
    /// The directories that the path table names end at `lastDirectorySector` at the latest.
    IsoVolume(SectorSource& source, const Sector& primaryDescriptor, std::uint32_t lastDirectorySector);

    /// A path of one component finds a directory, and gives it the size of one sector.
    std::optional<FileLocation> FindFile(std::span<const std::string> components);

    /// Returns the number of files reported.
    std::uint32_t List(ListingSink& sink);

private:
    struct PathTableRecord {
        std::string name;
        std::uint32_t start = 0;
        std::uint16_t parent = 0;
    };

    struct Entry {
        std::string name;
        std::uint32_t start = 0;
        std::uint32_t size = 0;
        std::uint8_t flags = 0;
    };

    static std::vector<Entry> ParseDirectorySector(const Sector& sector);

    std::vector<PathTableRecord> ReadPathTable();

    /// Calls `visit` with each entry until it returns false. False when a sector could not be read.
    template <class Visit>
    bool WalkDirectory(std::uint32_t first, std::uint32_t last, Visit visit);

    std::optional<Entry> Search(std::uint32_t first, std::uint32_t last, const std::string& component);
    std::uint32_t ListDirectory(const DirectoryRecord& directory, ListingSink& sink);

    SectorSource& source_;
    const std::uint32_t pathTableSector_;
    const std::uint32_t lastDirectorySector_;
    WorkBudget budget_;
};

}  // namespace kvds
