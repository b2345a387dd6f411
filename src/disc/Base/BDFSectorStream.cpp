/*
 * Turns sector reads into a byte stream that keeps its position and its last sector between calls.
 * The sectors come through getSector_, bound either to the disc itself or to a block map that
 * translates the numbers first.
 */
#include "disc/Base/BDFSectorStream.h"

#include <algorithm>

#include "disc/Base/DamagedDisc.h"

namespace kvds {

CBDFBlockMap::CBDFBlockMap(SectorSource& disc, std::uint32_t base, std::vector<std::uint16_t> blocks)
    : disc_(disc), base_(base), blocks_(std::move(blocks)) {
    RequireIntact(!blocks_.empty());
}

std::optional<Sector> CBDFBlockMap::GetSector(std::uint32_t sector) const {
    // Must come before the subtraction, which is unsigned and would wrap.
    if (sector < FirstSector()) return std::nullopt;
    const std::uint32_t offset = sector - FirstSector();
    if (offset / SectorsPerBlock >= blocks_.size()) return std::nullopt;
    return disc_.ReadSector(StartOfBlock(offset / SectorsPerBlock) + offset % SectorsPerBlock);
}

CBDFSectorStream::CBDFSectorStream(SectorSource& disc, std::uint32_t firstSector)
    : position_(std::uint64_t{firstSector} * SectorSize),
      getSector_(std::bind_front(&SectorSource::ReadSector, &disc)) {}

CBDFSectorStream::CBDFSectorStream(CBDFBlockMap map)
    : position_(std::uint64_t{map.FirstSector()} * SectorSize),
      getSector_(std::bind_front(&CBDFBlockMap::GetSector, std::move(map))) {}

std::vector<std::uint8_t> CBDFSectorStream::Read(std::size_t count) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const auto number = static_cast<std::uint32_t>(position_ / SectorSize);
        if (!sector_ || number != sectorNumber_) sector_ = getSector_(number);
        sectorNumber_ = number;
        RequireIntact(sector_.has_value());

        ByteReader rest = FieldAt(*sector_, position_ % SectorSize);
        // Stops at the end of the sector: 30 bytes wanted from 10 before it come as 10 and then 20
        // from the next.
        const ByteSpan piece = rest.Bytes(std::min(count - bytes.size(), rest.Remaining()));
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        position_ += piece.size();
    }
    return bytes;
}

std::vector<std::uint16_t> CBDFSectorStream::ReadNumbers(std::size_t count) {
    const std::vector<std::uint8_t> bytes = Read(count * sizeof(std::uint16_t));
    ByteReader in(bytes);
    std::vector<std::uint16_t> numbers(count);
    // The high byte comes first: 0x12 0x34 gives 0x1234.
    for (std::uint16_t& number : numbers) number = in.U16BE();
    return numbers;
}

}  // namespace kvds
