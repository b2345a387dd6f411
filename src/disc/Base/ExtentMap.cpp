#include "disc/Base/ExtentMap.h"

#include <algorithm>

namespace kvds {

void ExtentMap::Append(std::uint32_t partitionStart, std::uint32_t position, std::uint32_t sectors) {
    extents_.push_back({partitionStart + position, sectors});
}

SectorRun ExtentMap::MapSectors(std::uint32_t sector, std::uint32_t count) const {
    if (extents_.empty() || sector < Start()) return {sector, count};

    std::uint32_t offset = sector - Start();
    for (const SectorRun& extent : extents_) {
        if (offset < extent.count) return {extent.first + offset, std::min(count, extent.count - offset)};
        offset -= extent.count;
    }
    return {sector, count};
}

}  // namespace kvds
