/*
 * Turns a drive's answer into the titles and performers of one block. The packs are filtered and
 * sorted, the size information names the language of each block, and the packs of the chosen block
 * are joined into strings. A lost pack is noticed by the gap in the sequence numbers, which is why
 * sorting comes first.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "disc/CdText/CdTextCodec.h"

namespace kvds {
namespace {

using Packs = std::vector<CdTextPack>;

/// The sound packs of the types that are read, in the order of their blocks and sequence numbers.
Packs ReadPacks(ByteSpan response) {
    constexpr std::size_t ReservedBytes = 2;

    // The length does not count its own two bytes but does count the reserved ones: 38 leaves 36,
    // two packs of 18 bytes. A length beyond the bytes received is cut to them.
    ByteReader header(response);
    const std::size_t dataLength = header.U16BE();
    ByteReader in = header.Sub(std::min(dataLength, header.Remaining()));
    in.Skip(ReservedBytes);

    Packs packs;
    while (in.Remaining() >= sizeof(CdTextPack)) {
        CdTextPack pack;
        std::memcpy(&pack, in.Bytes(sizeof pack).data(), sizeof pack);
        const bool wanted = pack.type == CdTextPack::Title || pack.type == CdTextPack::Performer ||
                            pack.type == CdTextPack::SizeInformation;
        if (wanted && CheckPackCrc(pack)) packs.push_back(pack);
    }
    std::ranges::stable_sort(packs, {}, [](const CdTextPack& pack) { return std::pair(pack.Block(), pack.sequence); });
    return packs;
}

/// Each third comes from the first pack that holds it, and is zeros when none does.
CdTextSizeInformation ReadSizeInformation(const Packs& packs) {
    CdTextSizeInformation::Parts parts{};
    // Going backwards lets the earliest pack overwrite later ones. The track field of these packs
    // holds the number of the third.
    for (auto pack = packs.rbegin(); pack != packs.rend(); ++pack) {
        if (pack->type == CdTextPack::SizeInformation && pack->track < parts.size()) parts[pack->track] = pack->text;
    }
    return std::bit_cast<CdTextSizeInformation>(parts);
}

// The position of a language in the list is the number of its block. With Japanese then English
// recorded, the result is 0 when Japanese is usable and 1 when not.
std::optional<unsigned> ChooseBlock(const Packs& packs, bool japaneseUsable) {
    constexpr std::size_t BlocksConsidered = 7;

    const auto codes = ReadSizeInformation(packs).language;
    // The first zero ends the list, so a block recorded after a gap is not found.
    const std::span languages(codes.begin(), std::find(codes.begin(), codes.begin() + BlocksConsidered, 0));
    const auto blockOf = [&](std::uint8_t language) -> std::optional<unsigned> {
        const auto found = std::ranges::find(languages, language);
        if (found == languages.end()) return std::nullopt;
        return static_cast<unsigned>(found - languages.begin());
    };

    if (japaneseUsable && blockOf(CdTextJapanese)) return blockOf(CdTextJapanese);
    // A single block is taken whatever its language, if it is single-byte. A list with a language
    // in it came from a pack, so there is a front one to ask.
    if (languages.size() == 1 && !packs.front().IsDoubleByte()) return 0;
    return blockOf(CdTextEnglish);
}

/// Every terminated string, the empty ones that pad the last pack of a type included. No value if a pack is missing.
std::optional<CdTextBlock> ReadStrings(const Packs& block) {
    const std::size_t characterSize = block.front().IsDoubleByte() ? 2 : 1;

    CdTextBlock strings;
    // Kept across packs, since a text may begin in one and end in another.
    std::string text;
    unsigned sequence = 0;
    for (const CdTextPack& pack : block) {
        if (pack.type == CdTextPack::SizeInformation) continue;
        // Titles and performers share one count from 0, so a repeated number fails just as a gap
        // does.
        if (pack.sequence != sequence++) return std::nullopt;

        auto& list = pack.type == CdTextPack::Title ? strings.titles : strings.performers;
        for (ByteReader in(pack.text); !in.AtEnd();) {
            const std::string_view character = in.Text(characterSize);
            // A double-byte character ends the text when both of its bytes are zero; one zero byte
            // is still part of a character.
            if (character.find_first_not_of('\0') != std::string_view::npos) {
                text += character;
            } else {
                list.push_back(std::exchange(text, {}));
            }
        }
    }
    return strings;
}

std::optional<CdTextBlock> DecodeBlock(const Packs& block) {
    const CdTextSizeInformation size = ReadSizeInformation(block);
    // Missing size information reads as zeros and fails here too. Past this check the block has at
    // least one pack, which ReadStrings needs.
    if (size.firstTrack == 0 || size.lastTrack < size.firstTrack) return std::nullopt;

    std::optional<CdTextBlock> texts = ReadStrings(block);
    // Tracks 1 to 10 make 11 texts. Both lists must reach that number, so a block with titles but
    // no performers is refused.
    const std::size_t albumAndTracks = 1 + (size.lastTrack - size.firstTrack + 1);
    if (!texts || texts->titles.size() < albumAndTracks || texts->performers.size() < albumAndTracks) {
        return std::nullopt;
    }
    // Cuts off the empty strings that came from padding.
    texts->titles.resize(albumAndTracks);
    texts->performers.resize(albumAndTracks);
    return texts;
}

}  // namespace

std::optional<CdTextBlock> DecodeCdText(ByteSpan response, bool japaneseUsable) {
    Packs packs = ReadPacks(response);
    const std::optional<unsigned> block = ChooseBlock(packs, japaneseUsable);
    if (!block) return std::nullopt;

    std::erase_if(packs, [&](const CdTextPack& pack) { return pack.Block() != *block; });
    return DecodeBlock(packs);
}

}  // namespace kvds
