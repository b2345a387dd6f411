#pragma once

#include <array>
#include <cstdint>

#include "disc/Base/Sector.h"

namespace kvds {

/// Some rewritable discs keep the first sectors of their file system elsewhere than their numbers say, in groups of 16,
/// and record where in a remap block near the end of the last track. This is a copy of that block.
class CSectorRemapTable {
public:
    static constexpr std::uint32_t BlockSectors = 4;

    static bool IsRemapBlock(ByteSpan block) { return HasSignature(block, "RSAT"); }

    /// The sector of the UDF anchor that the block names; 0 for none.
    static std::uint32_t AnchorSector(ByteSpan block);

    /// Maps `sector` through a block without loading it, taking the entries from where the block says they begin.
    /// A sector whose entry lies outside `block` maps to itself.
    static std::uint32_t RemapThrough(ByteSpan block, std::uint32_t sector);

    /// Without data, or with data that is no remap block of a known version, every sector maps to itself.
    void Load(ByteSpan block);

    std::uint32_t RemapSector(std::uint32_t sector) const;

private:
    std::array<std::uint8_t, 3 * SectorSize> table_{};
};

}  // namespace kvds
