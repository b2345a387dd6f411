#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disc/CdText/CdTextPack.h"
#include "foundation/streams/ByteReader.h"

namespace kvds {

/// The texts of one block, as bytes in its character set. Both lists hold the album's text, then each track's.
struct CdTextBlock {
    std::vector<std::string> titles;
    std::vector<std::string> performers;
};

/// The block that suits this system, from a drive's answer to READ TOC/PMA/ATIP format 5. Of several that is the
/// Japanese one when `japaneseUsable`, else the English one. Packs with a wrong CRC count as missing.
std::optional<CdTextBlock> DecodeCdText(ByteSpan response, bool japaneseUsable);

/// Double-byte texts are taken for Japanese, and are followed by an English block that says so.
std::vector<CdTextPack> EncodeCdText(const CdTextBlock& texts, std::uint8_t language, bool doubleByte);

}  // namespace kvds
