/*
 * Writes titles and performers as packs, in one block or, for double-byte texts, in two. A
 * BlockWriter lays out its packs when constructed, Describe then enters the blocks in its size
 * information, and AppendTo fills that in and adds the checksums. Each block tells of both, so the
 * two must be constructed before either is described.
 */
#include <algorithm>
#include <bit>

#include "disc/CdText/CdTextCodec.h"

namespace kvds {
namespace {

constexpr std::uint8_t Latin1Code = 0x00;
constexpr std::uint8_t MsJisCode = 0x80;
constexpr std::size_t MaxCharacterPosition = 15;
constexpr std::size_t PacksPerBlock = 256;

/// The packs of one block. Its size information comes last and apart, since it tells of the other blocks too.
class BlockWriter {
public:
    BlockWriter(const CdTextBlock& texts, unsigned block, bool doubleByte) : block_(block), doubleByte_(doubleByte) {
        size_.characterCode = doubleByte ? MsJisCode : Latin1Code;
        size_.firstTrack = 1;
        // The first entry is the album, so 13 titles give 12 as the last track.
        size_.lastTrack = static_cast<std::uint8_t>(texts.titles.size() - 1);
        WriteStrings(CdTextPack::Title, texts.titles);
        WriteStrings(CdTextPack::Performer, texts.performers);
        // These packs are begun without text to get their place, their sequence number and their
        // share in the pack counts, which must be complete before the size information is written
        // out.
        for (std::size_t part = 0; part < CdTextSizeInformation::PackCount; ++part) {
            BeginPack(CdTextPack::SizeInformation, part, 0);
        }
    }

    /// Enters a block, this one or another, in the size information.
    void Describe(const BlockWriter& block, std::uint8_t language) {
        // The last pack exists in any block, as the constructor begins those of the size
        // information.
        size_.lastSequence[block.block_] = block.packs_.back().sequence;
        size_.language[block.block_] = language;
    }

    void AppendTo(std::vector<CdTextPack>& out) const {
        const auto parts = std::bit_cast<CdTextSizeInformation::Parts>(size_);
        for (CdTextPack pack : packs_) {
            // Works on a copy of the pack, whose track field says which part it takes. The
            // checksum follows, because it covers the text.
            if (pack.type == CdTextPack::SizeInformation) pack.text = parts[pack.track];
            SetPackCrc(pack);
            out.push_back(pack);
        }
    }

private:
    void BeginPack(CdTextPack::Type type, std::size_t track, std::size_t charactersBefore) {
        // Texts too long for one block's sequence numbers run on into the next block.
        const std::size_t block = (block_ + packs_.size() / PacksPerBlock) % CdTextPack::MaxBlocks;
        CdTextPack pack;
        pack.type = type;
        pack.track = static_cast<std::uint8_t>(track);
        // Wraps round after 255: the pack at index 300 of block 0 gets block 1 and sequence 44.
        pack.sequence = static_cast<std::uint8_t>(packs_.size());
        pack.flags =
            static_cast<std::uint8_t>((doubleByte_ ? CdTextPack::DoubleByteFlag : 0) | block << CdTextPack::BlockShift |
                                      std::min(charactersBefore, MaxCharacterPosition));
        packs_.push_back(pack);
        ++size_.packsOfType[type - CdTextPack::Title];
    }

    // Texts follow one another without a gap. An album title of 14 single-byte characters fills a
    // pack of 12 and begins a second one, marked track 0 with 12 characters before; its last two
    // characters and the terminator take three bytes there, and track 1 goes on at the fourth.
    void WriteStrings(CdTextPack::Type type, const std::vector<std::string>& strings) {
        const std::size_t characterSize = doubleByte_ ? 2 : 1;
        // Starts again for each type, so performers begin in a pack of their own.
        std::size_t written = 0;
        for (std::size_t track = 0; track < strings.size(); ++track) {
            const std::string terminated = strings[track] + std::string(characterSize, '\0');
            for (std::size_t i = 0; i < terminated.size(); ++i, ++written) {
                if (written % CdTextPack::TextSize == 0) BeginPack(type, track, i / characterSize);
                packs_.back().text[written % CdTextPack::TextSize] = terminated[i];
            }
        }
    }

    const unsigned block_;
    const bool doubleByte_;
    CdTextSizeInformation size_;
    std::vector<CdTextPack> packs_;
};

// Has as many entries as the Japanese texts, so that both blocks state the same last track. For 3
// they are the album, track 1 and track 2.
CdTextBlock JapaneseOnlyNotice(std::size_t albumAndTracks) {
    CdTextBlock notice;
    notice.titles.push_back("Title CD Text in Japanese only");
    for (std::size_t track = 1; track < albumAndTracks; ++track) {
        notice.titles.push_back("Track " + std::to_string(track) + " (CD Text in Japanese only)");
    }
    notice.performers.assign(albumAndTracks, "Artist CD Text in Japanese only");
    return notice;
}

}  // namespace

// The given language counts for single-byte texts; double-byte ones are entered as Japanese
// regardless.
std::vector<CdTextPack> EncodeCdText(const CdTextBlock& texts, std::uint8_t language, bool doubleByte) {
    std::vector<CdTextPack> packs;
    BlockWriter first(texts, 0, doubleByte);
    if (!doubleByte) {
        first.Describe(first, language);
        first.AppendTo(packs);
        return packs;
    }

    BlockWriter second(JapaneseOnlyNotice(texts.titles.size()), 1, false);
    // Both blocks are entered in each before it is appended, since AppendTo copies the size
    // information as it stands.
    for (BlockWriter* block : {&first, &second}) {
        block->Describe(first, CdTextJapanese);
        block->Describe(second, CdTextEnglish);
        block->AppendTo(packs);
    }
    return packs;
}

}  // namespace kvds
