#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvds {

struct SectorRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;

    bool operator==(const SectorRun&) const = default;
};

/// Lays scattered extents end to end as one run of virtual sectors, which begins where the first extent really lies.
class ExtentMap {
public:
    void Append(std::uint32_t partitionStart, std::uint32_t position, std::uint32_t sectors);

    std::size_t Count() const { return extents_.size(); }

    /// The virtual sector at which the run begins; the map must not be empty.
    std::uint32_t Start() const { return extents_.front().first; }

    /// The physical sectors of as much of the request as one extent holds. Sectors outside the run map to themselves.
    SectorRun MapSectors(std::uint32_t sector, std::uint32_t count) const;

private:
    std::vector<SectorRun> extents_;
};

}  // namespace kvds
