/*
 * Checks reading, editing and saving of tags in two layouts: the item list with its data boxes,
 * and the library's own tags box, which can also hold tags for single chapters. Small helpers
 * assemble the boxes, and others turn a found item into plain byte strings for comparison.
 * Chapters are addressed by index from zero, in the boxes as in the calls.
 */
#include <gtest/gtest.h>

#include "mp4/BoxBuilder.h"
#include "mp4/MemoryFile.h"

namespace kvds::test {
namespace {

using Values = std::vector<Data>;

// Text values are held with a terminating zero, which raw values such as covers lack.
Data Text(const Data& text) {
    return text + Zeros(1);
}
Data Sized(const Data& value) {
    return U32(value.size()) + value;
}
Data ListedItem(const Data& code, const Data& value) {
    // Eight bytes precede the value inside the data box; they must not appear in what is read.
    return Box(code, Box("data", Zeros(8) + value));
}

Data OwnItem(const Data& name, const Data& value) {
    return Box("meta", U32(1) + U16(0) + U8(name.size()) + name + U16(1) + Sized(value));
}

Data Segment(std::uint32_t chapter, const Data& artist) {
    return Box("tseg", Box("tshd", U32(chapter)) + OwnItem("artist", artist));
}

// A null item gives an empty list, so a test can compare a missing tag without checking the
// pointer first.
Values ValuesOf(const MP4TagItem* item) {
    Values values;
    for (const auto& value : item ? item->values : MP4TagItem().values) values.emplace_back(value.begin(), value.end());
    return values;
}

Values OfFile(MP4FileHandle* file, const char* name) {
    return ValuesOf(MP4FindTagItem(file, name, false, 0, nullptr));
}

Values ArtistOf(MP4FileHandle* file, std::uint32_t chapter) {
    return ValuesOf(MP4FindTagItem(file, "artist", true, chapter, nullptr));
}

TEST(Mp4Tags, ReadsAnItemListInTheMovieOrBesideIt) {
    // The octal escape ends after three digits; a hexadecimal one would swallow the "a" of "alb"
    // as another digit. The one-byte trkn and the item without a data box are dropped, which
    // leaves two.
    const Data items = ListedItem("\251nam", "Song") + ListedItem("trkn", "1") + ListedItem("covr", "JPEG") +
                       Box("\251alb", Box("name", "no data"));
    const Data userData = Box("udta", Box("meta", Zeros(4) + Box("hdlr") + Box("ilst", items)));
    // The user data is tried inside the movie, after it and before it.
    for (const Data& bytes : {Film(userData), Film("") + userData, FileType() + userData + Movie("")}) {
        const OpenFile file(bytes, MP4ModeMetadata);
        MP4TagSummary summary;
        ASSERT_EQ(MP4GetTagSummary(file, &summary), MP4Ok);
        EXPECT_EQ(std::tuple(summary.container, summary.itemCount, file->flags),
                  std::tuple(MP4TagsItemList, 2, MP4FlagItemList));
        EXPECT_EQ(OfFile(file, "TITLE"), Values{Text("Song")});
        EXPECT_EQ(OfFile(file, "cover"), Values{"JPEG"});
    }
}

TEST(Mp4Tags, ReadsOwnTagsForTheFileAndItsChapters) {
    const Data chapters = Box("chpl", U8(0) + U32(0) + U32(2) + U32(10) + U8(1) + "A" + U32(20) + U8(1) + "B");
    // The cover holds two values, each with its own length, and both must come back in order.
    const Data tags =
        OwnItem("album", "Live") + Segment(1, "Bo") + Box("covr", Words({7, 2}) + Sized("1") + Sized("22"));
    const OpenFile file(Film(Box("udta", chapters + Box("tags", tags))), MP4ModeMetadata);
    ASSERT_EQ(file.result, MP4Ok);
    EXPECT_EQ(file->tagContainer, MP4TagsOwn);
    EXPECT_EQ(std::tuple(file->chapters.at(1).title, file->chapters.at(1).startTime), std::tuple("B", 20));
    EXPECT_EQ(OfFile(file, "album"), Values{Text("Live")});
    EXPECT_EQ(OfFile(file, "cover"), (Values{"1", "22"}));
    EXPECT_EQ(ArtistOf(file, 0), Values{});
    EXPECT_EQ(ArtistOf(file, 1), Values{Text("Bo")});

    // Neither a name of 33 characters nor tags for a chapter that does not exist may pass: each
    // makes opening fail with MP4Missing.
    for (const Data& bad : {OwnItem(Data(33, 'n'), "v"), Segment(0, "no such chapter")}) {
        EXPECT_EQ(OpenFile(Film(Box("udta", Box("tags", bad))), MP4ModeMetadata).result, MP4Missing);
    }
}

TEST(Mp4Tags, ChaptersKeepTheirOwnTagsWhenAnEarlierOneIsDeleted) {
    const Data tags = Box("tags", Segment(0, "Al") + Segment(1, "Bo") + Segment(2, "Cy"));
    MemoryFile memory(Film(Box("udta", ChapterList({"A", "B", "C"}) + tags)));
    {
        // The inner block ends this OpenFile before the memory is read again, so the second one
        // sees the saved result.
        const OpenFile file(memory, MP4ModeModify);
        MP4DeleteChapter(file, 1);
        // There is no chapter 7, and the call must leave the others alone.
        MP4DeleteChapter(file, 7);
        MP4AddChapter(file, 9, Data(300, 't').c_str());
    }
    const OpenFile file(memory, MP4ModeRead);
    ASSERT_EQ(file.result, MP4Ok);
    // Three chapters less one plus one: the new chapter has index 2, and its title of 300
    // characters is cut to 255, the most a one-byte length can state.
    EXPECT_EQ(file->chapters.at(2).title, Data(255, 't'));
    EXPECT_EQ(ArtistOf(file, 0), Values{Text("Al")});
    // "Cy" belonged to chapter 2 and has to move down to index 1 along with it.
    EXPECT_EQ(ArtistOf(file, 1), Values{Text("Cy")});
    EXPECT_EQ(ArtistOf(file, 2), Values{});
}

TEST(Mp4Tags, ItemsCanBeAddedFilledAndDeleted) {
    const OpenFile file(Film(""), MP4ModeRead);
    const Data longName(40, 'n');
    // This pointer is used again after another item is added, so adding must not move existing
    // items.
    MP4TagItem* text = MP4AddTagItem(file, "Title", 0, 5, false, 0);
    MP4TagItem* raw = MP4AddTagItem(file, longName.c_str(), MP4TagRaw, 0, false, 0);
    // Names match regardless of case. Adding one that exists returns the old item, whose kind 0
    // and flags 5 stay in place of the new values.
    EXPECT_EQ(MP4AddTagItem(file, "tITLE", MP4TagRaw, 9, false, 0), text);
    // The movie has no chapters, so a tag for chapter 0 has nowhere to go.
    EXPECT_EQ(MP4AddTagItem(file, "title", 0, 0, true, 0), nullptr);
    EXPECT_EQ(std::tuple(text->kind, text->flags, raw->name.size()), std::tuple(0, 5, 31));

    EXPECT_EQ(MP4SetTagItemData(file, "title", "abc", 3, false, 0), MP4Ok);
    // The item's name was cut to 31 characters, yet the full 40 must still find it.
    EXPECT_EQ(MP4SetTagItemData(file, longName.c_str(), "abc", 3, false, 0), MP4Ok);
    EXPECT_EQ(MP4SetTagItemData(file, "title", "abc", 0, false, 0), MP4BadArgument);
    EXPECT_EQ(MP4SetTagItemData(file, "other", "abc", 3, false, 0), MP4Missing);
    // For text the length includes the terminator: of the three bytes the last is replaced by
    // zero, leaving "ab". The raw item keeps all three.
    EXPECT_EQ(ValuesOf(text), Values{Text("ab")});
    EXPECT_EQ(ValuesOf(raw), Values{"abc"});

    // Starts at 9 so that the 0 found later shows it was written: with the title gone, the raw
    // item has moved to the front.
    std::uint32_t index = 9;
    EXPECT_EQ(MP4DeleteTagItem(file, "title", false, 0), MP4Ok);
    EXPECT_EQ(MP4FindTagItem(file, longName.c_str(), false, 0, &index), raw);
    EXPECT_EQ(index, 0u);
    MP4DeleteAllTagItems(file);
    EXPECT_TRUE(file->items.empty());
}

}  // namespace
}  // namespace kvds::test
