#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disc/Base/BDFSectorStream.h"
#include "disc/Base/DamagedDisc.h"
#include "disc/Base/ExtentMap.h"

namespace kvds {

/// One of the two copies, main and reserve, of the tables that describe the files of a BD-RE volume. Records are
/// numbered from 1 and refer to each other by number. Damage throws DamagedDisc, in the constructor too.
class BDFTables {
public:
    /// Where a copy lies, as the volume record says.
    struct Location {
        std::uint32_t base = 0;
        std::vector<std::uint16_t> headerBlocks;
        std::uint16_t chainLength = 0;
    };

    struct FileData {
        std::vector<SectorRun> extents;
        std::uint64_t size = 0;
    };

    BDFTables(SectorSource& disc, const Location& location);

    /// The directory record numbers of the files that have data.
    std::vector<std::uint16_t> Files() const;

    /// The upper-case path of a file, beginning with a backslash.
    std::string PathOf(std::uint16_t file) const;

    FileData DataOf(std::uint16_t file, WorkBudget& budget) const;

private:
    using Record = std::vector<std::uint8_t>;

    std::string NameOf(const Record& entry) const;

    std::vector<Record> directory_;
    std::vector<Record> extents_;
    std::vector<Record> fileNames_;
};

}  // namespace kvds
