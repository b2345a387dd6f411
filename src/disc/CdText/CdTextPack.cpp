#include "disc/CdText/CdTextPack.h"

#include <bit>
#include <span>

namespace kvds {
namespace {

/// CRC-16/GSM of all that precedes the CRC, high byte first.
std::array<std::uint8_t, 2> CrcOf(const CdTextPack& pack) {
    constexpr std::uint16_t Polynomial = 0x1021;
    constexpr std::uint16_t TopBit = 0x8000;

    const auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof pack>>(pack);
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : std::span(bytes).first(offsetof(CdTextPack, crc))) {
        crc ^= byte << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc << 1) ^ (crc & TopBit ? Polynomial : 0);
    }
    crc = ~crc;
    return {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
}

}  // namespace

void SetPackCrc(CdTextPack& pack) {
    pack.crc = CrcOf(pack);
}

bool CheckPackCrc(const CdTextPack& pack) {
    return pack.crc == CrcOf(pack);
}

}  // namespace kvds
