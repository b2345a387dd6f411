#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "disc/Base/SectorSource.h"

namespace kvds {

/// Makes scattered blocks of 32 sectors look like consecutive sectors, which begin where the first block really lies.
class CBDFBlockMap {
public:
    static constexpr std::uint32_t SectorsPerBlock = 32;

    /// The blocks are counted from the sector `base`. Throws DamagedDisc when there are none.
    CBDFBlockMap(SectorSource& disc, std::uint32_t base, std::vector<std::uint16_t> blocks);

    std::uint32_t FirstSector() const { return StartOfBlock(0); }
    std::optional<Sector> GetSector(std::uint32_t sector) const;

private:
    std::uint32_t StartOfBlock(std::size_t index) const { return base_ + blocks_[index] * SectorsPerBlock; }

    SectorSource& disc_;
    std::uint32_t base_;
    std::vector<std::uint16_t> blocks_;
};

/// The bytes of consecutive sectors. Reading from a sector that cannot be had throws DamagedDisc.
class CBDFSectorStream {
public:
    CBDFSectorStream(SectorSource& disc, std::uint32_t firstSector);
    explicit CBDFSectorStream(CBDFBlockMap map);

    std::vector<std::uint8_t> Read(std::size_t count);

    /// So many big-endian 16-bit numbers.
    std::vector<std::uint16_t> ReadNumbers(std::size_t count);

    void Skip(std::size_t count) { position_ += count; }

private:
    std::uint64_t position_;  ///< In bytes from sector 0.
    std::function<std::optional<Sector>(std::uint32_t)> getSector_;
    std::optional<Sector> sector_;
    std::uint32_t sectorNumber_ = 0;
};

}  // namespace kvds
