/*
 * Holds a disc as a map from sector number to contents, which tests fill through a Writer or from
 * an image file, and which readers query through ReadSector. Writing creates a sector on first
 * touch; reading adds none.
 */
#include "disc/MemoryDisc.h"

#include <fstream>
#include <stdexcept>

namespace kvds::test {

MemoryDisc::Writer& MemoryDisc::Writer::U8(std::uint8_t value) {
    // The map creates a missing sector full of zeros, so a write may start at any offset.
    disc_.sectors[static_cast<std::uint32_t>(position_ / SectorSize)][position_ % SectorSize] = value;
    ++position_;
    return *this;
}

MemoryDisc::Writer& MemoryDisc::Writer::Text(std::string_view text) {
    for (const char c : text) U8(c);
    return *this;
}

MemoryDisc MemoryDisc::FromImage(const std::string& name) {
    MemoryDisc disc;
    std::ifstream image(KVDS_DISC_IMAGES "/" + name, std::ios::binary);
    // A partial sector at the end of the image fails the read and is dropped.
    for (Sector sector; image.read(reinterpret_cast<char*>(sector.data()), SectorSize);) {
        disc.sectors[disc.capacity++] = sector;
    }
    if (disc.sectors.empty()) throw std::runtime_error("no image " + name);
    return disc;
}

std::uint32_t MemoryDisc::SectorBeginningWith(std::string_view text) const {
    for (const auto& [number, sector] : sectors) {
        if (HasSignature(sector, text)) return number;
    }
    throw std::runtime_error("no sector begins with " + std::string(text));
}

std::optional<Sector> MemoryDisc::ReadSector(std::uint32_t sector) {
    ++reads;
    if (unreadable.contains(sector)) return std::nullopt;
    const auto found = sectors.find(sector);
    return found != sectors.end() ? found->second : Sector{};
}

}  // namespace kvds::test
