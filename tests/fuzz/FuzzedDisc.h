#pragma once

#include <algorithm>
#include <map>

#include "disc/Base/SectorSource.h"

namespace kvds {

/// A disc made of a fuzzer's input, which is a series of sectors: number and length (16 bits each, little-endian), then
/// so many bytes. All the rest of the disc is zeros, without end. Its one track ends with the highest sector given.
class FuzzedDisc final : public SectorSource {
public:
    explicit FuzzedDisc(ByteSpan input) {
        for (ByteReader in(input); !in.AtEnd();) {
            Sector& sector = sectors_[in.U16LE()];
            const std::size_t length = in.U16LE();
            std::ranges::copy(in.Bytes(std::min({length, in.Remaining(), sector.size()})), sector.begin());
        }
    }

    std::optional<Sector> ReadSector(std::uint32_t sector) override {
        const auto found = sectors_.find(sector);
        return found != sectors_.end() ? found->second : Sector{};
    }

    std::optional<SessionInfo> GetSessionInfo() override { return SessionInfo{1, 1, 1}; }
    std::optional<TrackInfo> GetTrackInfo(std::uint32_t) override { return TrackInfo{0, Size(), Size(), true}; }
    std::optional<std::uint32_t> GetCapacity() override { return Size(); }

private:
    std::uint32_t Size() const { return sectors_.empty() ? 0 : sectors_.rbegin()->first + 1; }

    std::map<std::uint32_t, Sector> sectors_;
};

}  // namespace kvds
