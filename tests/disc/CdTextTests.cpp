/*
 * Builds CD-Text packs by hand and checks how CCdText parses, chooses, writes and edits them. Pack
 * makes a single pack with a matching CRC, EnglishDisc and DiscIn assemble whole sets, and BytesOf
 * and CdTextResponse turn these into the bytes that Parse takes. Packs of type 0x8F describe their
 * block, including its track range and the languages, so the texts and these packs have to agree.
 */
#include "disc/CdText/CdText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "disc/CdTextResponse.h"

namespace kvds::test {
namespace {

using namespace std::string_literals;
using Packs = std::vector<CdTextPack>;

constexpr char German = 8;

// The text may have at most 12 bytes; a shorter one is followed by zeros, since aggregate
// initialisation clears the rest. The CRC has to be set last because it covers the other bytes.
CdTextPack Pack(std::uint8_t type, std::uint8_t track, std::uint8_t sequence, std::uint8_t flags, std::string text) {
    CdTextPack pack{type, track, sequence, flags};
    std::ranges::copy(text, pack.text.begin());
    SetPackCrc(pack);
    return pack;
}

ByteSpan BytesOf(const Packs& packs) {
    // This is a view, not a copy, so the packs have to outlive it.
    return {reinterpret_cast<const std::uint8_t*>(packs.data()), packs.size() * sizeof(CdTextPack)};
}

/// An album of two tracks. The first title fills its pack, so that the next one begins with the terminator.
Packs EnglishDisc() {
    // The low bits of the flags say how many characters of a pack's first text came earlier: 12
    // for the album title, 7 for "The sec". The first 0x8F pack gives tracks 1 to 2, three title
    // packs and one performer pack; the second gives three 0x8F packs and 6 as the last sequence
    // number; the third gives the language.
    return {Pack(0x80, 0, 0, 0, "Twelve chars"),  Pack(0x80, 0, 1, 12, "\0One\0The sec"s),
            Pack(0x80, 2, 2, 7, "ond"),           Pack(0x81, 0, 3, 0, "Band\0Ann\0"s),
            Pack(0x8F, 0, 4, 0, "\0\1\2\0\3\1"s), Pack(0x8F, 1, 5, 0, "\0\0\0\0\0\0\0\3\6"s),
            Pack(0x8F, 2, 6, 0, "\0\0\0\0\x09"s)};
}

/// One track, and a block for each language, whose album title is the block's number, twice.
Packs DiscIn(const std::string& languages) {
    Packs packs;
    for (std::size_t block = 0; block < languages.size(); ++block) {
        // The block number sits above the low four bits, and the top bit marks double-byte text.
        // Block 1 in Japanese gets 0x10 | 0x80 = 0x90.
        const auto flags = static_cast<std::uint8_t>(block << 4 | (languages[block] == CdTextJapanese ? 0x80 : 0));
        // Two equal bytes also form one whole double-byte character. Sequence number 3 is left
        // out, and each block lists the languages of all blocks.
        packs.insert(packs.end(), {Pack(0x80, 0, 0, flags, std::string(2, static_cast<char>('0' + block))),
                                   Pack(0x81, 0, 1, flags, ""), Pack(0x8F, 0, 2, flags, "\0\1\1"s),
                                   Pack(0x8F, 2, 4, flags, "\0\0\0\0"s + languages)});
    }
    return packs;
}

bool Parse(CCdText& text, const Packs& packs, bool japaneseUsable = false) {
    return text.Parse(CdTextResponse(BytesOf(packs)), japaneseUsable);
}

TEST(CdText, ComputesThePackCrc) {
    CdTextPack pack = Pack(0x80, 0, 0, 0, "");
    EXPECT_EQ(pack.crc, (std::array<std::uint8_t, 2>{0xF7, 0x8E}));
    EXPECT_TRUE(CheckPackCrc(pack));
    // The text changes but the CRC is not renewed, so the two no longer match.
    pack.text.back() ^= 1;
    EXPECT_FALSE(CheckPackCrc(pack));
}

TEST(CdText, ReadsPacksInAnyOrderAndIgnoresOtherTypes) {
    Packs packs = EnglishDisc();
    // The extra pack repeats sequence number 1, so it has to be told apart by its type. Once
    // reversed, the packs describing the block come before the texts.
    packs.push_back(Pack(0x86, 0, 1, 0, "catalogue"));
    std::ranges::reverse(packs);

    CCdText text;
    ASSERT_TRUE(Parse(text, packs));
    EXPECT_EQ(text.GetAlbumTitle(), "Twelve chars");
    EXPECT_EQ(text.GetAlbumPerformer(), "Band");
    EXPECT_EQ(text.GetTrackCount(), 2u);
    EXPECT_EQ(text.GetTrackTitle(1), "The second");
    EXPECT_EQ(text.GetTrackPerformer(0), "Ann");
    // The second track has no performer, and -1 and 2 lie just outside the range; all three give
    // an empty string.
    EXPECT_EQ(text.GetTrackPerformer(1) + text.GetTrackTitle(-1) + text.GetTrackTitle(2), "");
    // Parsed text refuses new options, whereas its clone accepts them in a later test.
    EXPECT_FALSE(text.SetOptions({}));
}

TEST(CdText, ChoosesTheBlockThatSuitsTheSystem) {
    // Japanese wins if it is usable, then English. A single block in another language is taken as
    // it is, but two such blocks leave no choice and the parse fails.
    const struct {
        std::string languages;
        const char* withJapanese;
        const char* without;
    } cases[] = {
        {{CdTextEnglish}, "00", "00"},         {{German}, "00", "00"},
        {{CdTextJapanese}, "00", "none"},      {{CdTextEnglish, CdTextJapanese}, "11", "00"},
        {{German, CdTextEnglish}, "11", "11"}, {{German, German}, "none", "none"},
    };
    for (const auto& [languages, withJapanese, without] : cases) {
        SCOPED_TRACE(testing::PrintToString(languages));
        CCdText text;
        EXPECT_EQ(Parse(text, DiscIn(languages), true) ? text.GetAlbumTitle() : "none", withJapanese);
        EXPECT_EQ(Parse(text, DiscIn(languages), false) ? text.GetAlbumTitle() : "none", without);
    }
}

TEST(CdText, RefusesDamagedData) {
    CdTextPack flipped = EnglishDisc()[1];
    flipped.text[3] ^= 1;
    // Apart from the flipped one, these packs have a matching CRC, so Parse has to refuse them for
    // their content. Indexes 4 and 6 are the first and last 0x8F packs.
    const std::tuple<const char*, std::size_t, CdTextPack> damages[] = {
        {"a flipped bit", 1, flipped},
        {"first track 0", 4, Pack(0x8F, 0, 4, 0, "\0\0\2"s)},
        {"last track before the first", 4, Pack(0x8F, 0, 4, 0, "\0\3\2"s)},
        {"more tracks than texts", 4, Pack(0x8F, 0, 4, 0, "\0\1\x63"s)},
        {"no language", 6, Pack(0x8F, 2, 6, 0, "")},
    };
    CCdText text;
    for (const auto& [name, index, pack] : damages) {
        Packs packs = EnglishDisc();
        packs[index] = pack;
        EXPECT_FALSE(Parse(text, packs)) << name;
    }

    std::vector<std::uint8_t> response = CdTextResponse(BytesOf(EnglishDisc()));
    EXPECT_FALSE(text.Parse(ByteSpan(response).first(response.size() - 1), false)) << "cut short";
    // Seven packs of 18 bytes give a length of 128, whose high byte is 0. Changing the low byte
    // alone thus leaves a length of 2, with no room for a pack.
    response[1] = 2;
    EXPECT_FALSE(text.Parse(response, false)) << "a length that leaves out the packs";
}

TEST(CdText, WritesBackThePacksItRead) {
    const Packs packs = EnglishDisc();
    // These options differ from those of the disc, so equal bytes show that Parse replaced them.
    CCdText text({.language = German, .doubleByte = true});
    ASSERT_TRUE(Parse(text, packs));
    EXPECT_TRUE(std::ranges::equal(text.BuildPacks(), BytesOf(packs)));
}

TEST(CdText, FollowsJapaneseTextsWithAnEnglishNotice) {
    CCdText japanese({.doubleByte = true});
    // The title has six double-byte characters, which fill the 12 bytes of a pack, so its
    // terminator falls into the next one.
    japanese.AddTrack("\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9", "\x88\x9F");
    const std::vector<std::uint8_t> response = CdTextResponse(japanese.BuildPacks());

    CCdText text;
    ASSERT_TRUE(text.Parse(response, true));
    EXPECT_EQ(text.GetTrackTitle(0), japanese.GetTrackTitle(0));
    // The same bytes now yield the English block that BuildPacks added, with a notice in place of
    // each text.
    ASSERT_TRUE(text.Parse(response, false));
    EXPECT_EQ(text.GetAlbumTitle(), "Title CD Text in Japanese only");
    EXPECT_EQ(text.GetTrackTitle(0), "Track 1 (CD Text in Japanese only)");
    EXPECT_EQ(text.GetTrackPerformer(0), "Artist CD Text in Japanese only");
}

TEST(CdText, IsEditedThroughAClone) {
    CCdText parsed;
    ASSERT_TRUE(Parse(parsed, EnglishDisc()));
    const auto text = parsed.Clone();
    EXPECT_TRUE(text->SetOptions({}));
    EXPECT_TRUE(text->InsertTrack("Intro", "Bob", 0, "live", 7));
    // Three tracks exist by now, so position 4 lies beyond the end and is refused.
    EXPECT_FALSE(text->InsertTrack("Outro", "Bob", 4));
    EXPECT_TRUE(text->SetTrackPerformer(2, "Cy"));
    EXPECT_FALSE(text->SetTrackPerformer(3, "Cy"));

    EXPECT_EQ(text->GetTrackCount(), 3u);
    // The new track took index 0, which moved "One" to index 1 and the track that got "Cy" to
    // index 2.
    EXPECT_EQ(text->GetTrackText(0) + text->GetTrackTitle(1) + text->GetTrackPerformer(2), "liveOneCy");
    EXPECT_EQ(text->GetTrackValue(0), 7u);
    // The clone has its own tracks, so the parsed original keeps its two.
    EXPECT_EQ(parsed.GetTrackCount(), 2u);
}

}  // namespace
}  // namespace kvds::test
