#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvds {

/// The unit in which a disc stores CD-TEXT (MMC, Annex J), laid out as on the disc. Packs form up to eight blocks, one
/// a language; strings follow each other through the packs of their type.
struct CdTextPack {
    enum Type : std::uint8_t { Title = 0x80, Performer = 0x81, SizeInformation = 0x8F };

    static constexpr std::size_t TextSize = 12;
    static constexpr std::uint8_t DoubleByteFlag = 0x80;
    static constexpr unsigned BlockShift = 4;
    static constexpr unsigned MaxBlocks = 8;

    std::uint8_t type = 0;
    std::uint8_t track = 0;  ///< Whose text the pack begins with, 0 for the album; size packs count 0, 1, 2 here.
    std::uint8_t sequence = 0;
    std::uint8_t flags = 0;  ///< Double-byte flag, block, and how many characters of that text came earlier.
    std::array<std::uint8_t, TextSize> text{};
    std::array<std::uint8_t, 2> crc{};

    bool IsDoubleByte() const { return flags & DoubleByteFlag; }
    unsigned Block() const { return (flags >> BlockShift) % MaxBlocks; }
};
static_assert(sizeof(CdTextPack) == 18);

/// What a block says of itself and of the others, laid out as the text of its three size-information packs.
struct CdTextSizeInformation {
    static constexpr std::size_t PackCount = 3;

    std::uint8_t characterCode = 0;
    std::uint8_t firstTrack = 0;
    std::uint8_t lastTrack = 0;
    std::uint8_t copyright = 0;
    std::array<std::uint8_t, 16> packsOfType{};  ///< From CdTextPack::Title on.
    std::array<std::uint8_t, CdTextPack::MaxBlocks> lastSequence{};
    std::array<std::uint8_t, CdTextPack::MaxBlocks> language{};  ///< 0 where there is no block.

    /// The text of one of the three packs.
    using Part = std::array<std::uint8_t, CdTextPack::TextSize>;
    using Parts = std::array<Part, PackCount>;
};
static_assert(sizeof(CdTextSizeInformation) == sizeof(CdTextSizeInformation::Parts));

inline constexpr std::uint8_t CdTextEnglish = 0x09;
inline constexpr std::uint8_t CdTextJapanese = 0x69;

void SetPackCrc(CdTextPack& pack);
bool CheckPackCrc(const CdTextPack& pack);

}  // namespace kvds
