#pragma once

#include <map>
#include <set>
#include <string>

#include "disc/Base/SectorSource.h"

namespace kvds::test {

/// A disc of one track in memory. Sectors that were never written hold zeros.
class MemoryDisc final : public SectorSource {
public:
    /// Writes fields one after another, running on into the following sectors.
    class Writer {
    public:
        Writer(MemoryDisc& disc, std::uint64_t position) : disc_(disc), position_(position) {}

        Writer& U8(std::uint8_t value);
        Writer& U16LE(std::uint16_t value) { return U8(value & 0xFF).U8(value >> 8); }
        Writer& U32LE(std::uint32_t value) { return U16LE(value & 0xFFFF).U16LE(value >> 16); }
        Writer& U16BE(std::uint16_t value) { return U8(value >> 8).U8(value & 0xFF); }
        Writer& U32BE(std::uint32_t value) { return U16BE(value >> 16).U16BE(value & 0xFFFF); }
        Writer& Text(std::string_view text);
        Writer& Zeros(std::size_t count) { return Text(std::string(count, '\0')); }

    private:
        MemoryDisc& disc_;
        std::uint64_t position_;
    };

    /// One of those that make_images.sh makes.
    static MemoryDisc FromImage(const std::string& name);

    Writer At(std::uint32_t sector, std::size_t offset = 0) {
        return {*this, std::uint64_t{sector} * SectorSize + offset};
    }

    /// The first sector that begins with `text`.
    std::uint32_t SectorBeginningWith(std::string_view text) const;

    std::optional<Sector> ReadSector(std::uint32_t sector) override;
    std::optional<SessionInfo> GetSessionInfo() override { return SessionInfo{1, 1, 1}; }
    std::optional<TrackInfo> GetTrackInfo(std::uint32_t) override { return TrackInfo{0, capacity, capacity, true}; }
    std::optional<std::uint32_t> GetCapacity() override { return capacity; }

    std::map<std::uint32_t, Sector> sectors;
    std::set<std::uint32_t> unreadable;
    std::uint32_t capacity = 0;  ///< What the disc says of itself; sectors beyond it can be read all the same.
    std::uint32_t reads = 0;
};

}  // namespace kvds::test
