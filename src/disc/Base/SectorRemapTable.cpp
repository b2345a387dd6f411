/*
 * Maps sector numbers through a table whose 4-byte entries each give the new start of a group of
 * 16 sectors. RemapThrough and RemapSector share one lookup and differ in where the entries begin:
 * at the offset that the block states, or at the second sector of the loaded copy.
 */
#include "disc/Base/SectorRemapTable.h"

#include <algorithm>

namespace kvds {
namespace {

constexpr std::size_t VersionAt = 8;
constexpr std::size_t AnchorAt = 13;
constexpr std::size_t EntriesOffsetAt = 16;
constexpr std::uint8_t KnownVersion = 1;
constexpr std::uint32_t EntrySize = 4;
constexpr std::uint32_t SectorsPerEntry = 16;
constexpr std::uint32_t LastRemappedSector = 15872;

std::uint32_t Remap(ByteSpan block, std::size_t entriesAt, std::uint32_t sector) {
    if (!CSectorRemapTable::IsRemapBlock(block) || FieldAt(block, VersionAt).U8() != KnownVersion) return sector;
    if (sector > LastRemappedSector) return sector;

    // Sector 35 uses entry 2, at byte 8 of the entries, and keeps its place 3 in the group: a
    // group start of 1000 gives 1003.
    ByteReader entry = FieldAt(block, entriesAt + sector / SectorsPerEntry * EntrySize);
    entry.Skip(1);
    const std::uint32_t groupStart = entry.U24BE();
    return entry.Ok() ? groupStart + sector % SectorsPerEntry : sector;
}

}  // namespace

std::uint32_t CSectorRemapTable::AnchorSector(ByteSpan block) {
    return FieldAt(block, AnchorAt).U24BE();
}

std::uint32_t CSectorRemapTable::RemapThrough(ByteSpan block, std::uint32_t sector) {
    return Remap(block, FieldAt(block, EntriesOffsetAt).U16BE(), sector);
}

void CSectorRemapTable::Load(ByteSpan block) {
    // Clearing first keeps a shorter block from leaving parts of an earlier one behind.
    table_.fill(0);
    std::copy_n(block.begin(), std::min(block.size(), table_.size()), table_.begin());
}

std::uint32_t CSectorRemapTable::RemapSector(std::uint32_t sector) const {
    return Remap(table_, SectorSize, sector);
}

}  // namespace kvds
