/*
 * Tests changes to existing movie files, made by replacing a chapter title of chosen length and
 * closing. The length sets the size of the new movie box and so decides where it can go. The tests
 * compare the resulting layout and bytes, check that refused files stay untouched, and cut writes
 * short to see which movie a reader then finds. Files with extreme or zero values check the
 * measuring that is done at close.
 */
#include <gmock/gmock.h>

#include "mp4/BoxBuilder.h"
#include "mp4/MemoryFile.h"

namespace kvds::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

/// Replaces the file's chapters by one.
MP4Result SetChapter(MemoryFile& memory, const Data& title) {
    OpenFile file(memory, MP4ModeModify);
    // The destructor closes the file on this path too.
    if (file.result != MP4Ok) return file.result;
    while (!file->chapters.empty()) MP4DeleteChapter(file, 0);
    // The time 5 is the one that ChapterList writes, so that expected bytes can be built with it.
    MP4AddChapter(file, 5, title.c_str());
    // The file is written at close, so this is where failures of writing come out.
    return file.Close();
}

Data Modified(const Data& bytes) {
    MemoryFile memory(bytes);
    EXPECT_EQ(SetChapter(memory, "New"), MP4Ok);
    return memory.bytes;
}

/// A movie box of 150 bytes plus the length of the title.
Data MovieWithChapter(std::size_t titleLength) {
    // 116 bytes for a movie without content, 8 for the user data box, 17 for the list and 9 before
    // the title.
    return Movie(Box("udta", ChapterList({Data(titleLength, 'o')})));
}

TEST(Mp4Modify, CarriesEverythingElseThroughByteForByte) {
    // Closing measures the track and updates these fields, so they must already be right for the
    // bytes to stay equal: the largest sample has 30 bytes, the neighbours 30 + 20 give 400 bits,
    // and 60 bytes in 3 s give 160 bits a second.
    const Data rates = BigEndian(30, 3) + U32(400) + U32(160);  // as the default track measures
    // Uses forms that the library would not choose for a new file, such as 8-bit sizes, an empty
    // stss and one composition offset for all samples. They have to survive as they are.
    const TrackSpec audio{
        .manufacturer = "appl",
        .name = U8(1) + "N",
        .entries = AudioEntry("mp4a", Data(16, 'v') + Box("wave", EsDescriptor("DSI", rates) + Box("chan", "x")), 1),
        .sizes = Box("stz2", Words({0, 8, 3}) + "\x0A\x1E\x14"),
        .offsets = Table("co64", {1, 0, 28}),
        .moreTables = Table("ctts", {1, 3, -5}) + Table("stss", {0}) + Box("sgpd", "groups"),
        .mediaBoxes = Box("hdlr", "data handler") + Box("dinf", Box("dref", Words({0, 1}) + Box("alis", "alias"))),
        .trackBoxes = Box("tref", Box("chap", U32(2)) + Box("sync", U32(2))) + Box("udta", "title") +
                      Box("edts", Table("elst", {2, 1000, -1, 0x10000, 2000, 0, 0x10000}))};
    const TrackSpec frames{.id = 3,
                           .entries = AudioEntry("twos", ""),
                           .times = Table("stts", {1, 3000, 1}),
                           .sampleToChunk = Table("stsc", {1, 1, 3000, 1}),
                           .sizes = Table("stsz", {1, 3000})};
    const TrackSpec text{.id = 2, .handler = "text", .entries = Box("tx3g", "styles"), .times = Table("stts", {0})};
    const Data others = Box("iods", Zeros(4) + "\x10\x07" + Data(7, '\x01')) + Box("ctab", "colours") + audio.Build() +
                        text.Build() + frames.Build();
    // The zero word put after these boxes ends the user data, so the new chapter list has to go in
    // before it and not at the very end.
    const Data tags = Box("meta", Zeros(4) + Box("ilst", Box("trkn", "7"))) + Box("tags") + Box("\251xyz", "place");
    const Data foreign = Box("uuid", Data(30, 'x'));

    const Data after = Modified(Film(others + Box("udta", tags + U32(0))) + foreign);
    const Data expected = others + Box("udta", tags + ChapterList({"New"}) + U32(0));
    // Of the movie header the filler stays, while the next track id changes from 9 to 4, one above
    // the highest id in use.
    EXPECT_THAT(after, EndsWith(Data(76, 'h') + U32(4) + expected));
    // The 20 bytes of the file type and the 68 of the media data stay in place, which keeps the
    // chunk offsets valid.
    EXPECT_EQ(after.substr(0, 88), FileType() + MediaData());
    EXPECT_THAT(after, HasSubstr(foreign));
}

TEST(Mp4Modify, DeletingEveryChapterRemovesTheList) {
    MemoryFile memory(Film(Box("udta", ChapterList({"A", "B"}) + Box("\251nam", "kept"))));
    {
        // The inner scope makes the destructor write the file before its bytes are examined.
        const OpenFile file(memory, MP4ModeModify);
        while (!file->chapters.empty()) MP4DeleteChapter(file, 0);
    }
    EXPECT_THAT(memory.bytes, AllOf(Not(HasSubstr("chpl")), HasSubstr(Box("\251nam", "kept"))));
    EXPECT_TRUE(OpenFile(memory, MP4ModeRead)->chapters.empty());
}

TEST(Mp4Modify, PutsTheMovieIntoTheFirstPlaceWithRoom) {
    // The old box has 250 bytes, and a new one has 150 plus the length of its title.
    const Data old = MovieWithChapter(100);
    // Space left over has to be at least 8 bytes, the header of a free box. A new box of 246 would
    // leave 4 in the old place, so it goes to the end of the file. Neighbouring room is joined: a
    // skip box of 100 and the old movie's 250 hold exactly 350.
    const struct {
        Data before;
        std::size_t titleLength;
        // At the end of the file the movie can grow where it stands: 253 bytes simply lengthen the
        // file, and 246 are followed by a free box of 8 that reaches 4 bytes past the old end.
        const char* after;
    } cases[] = {
        {old + MediaData(), 100, "moov:250 mdat:68"},
        {old + MediaData(), 50, "moov:200 free:50 mdat:68"},
        {old + MediaData(), 96, "free:250 mdat:68 moov:246"},
        {old + MediaData(), 200, "free:250 mdat:68 moov:350"},
        {Box("skip", Zeros(92)) + old + MediaData(), 200, "moov:350 mdat:68"},
        {Box("free", Zeros(392)) + MediaData() + old, 200, "moov:350 free:50 mdat:68 free:250"},
        {MediaData() + old, 96, "mdat:68 moov:246 free:8"},
        {MediaData() + old, 103, "mdat:68 moov:253"},
        {old + MediaData() + old, 200, "free:250 mdat:68 moov:350"},
        {Compressed(old) + MediaData(), 100, "mdat:68 moov:250"},
        {MediaData() + Movie("") + Box("udta", ChapterList({"Old"})), 100, "mdat:68 moov:250"},
    };
    for (const auto& [before, titleLength, after] : cases) {
        SCOPED_TRACE(Layout(before));
        MemoryFile memory(FileType() + before);
        ASSERT_EQ(SetChapter(memory, Data(titleLength, 'n')), MP4Ok);
        // Only the end is compared, because the file type box comes first and the size of the
        // space freed by a compressed movie depends on zlib.
        EXPECT_THAT(Layout(memory.bytes), EndsWith(after));
        // The old title must be gone from the freed space as well, not just from the boxes in use.
        EXPECT_THAT(memory.bytes, Not(HasSubstr("oooo")));
        EXPECT_EQ(OpenFile(memory, MP4ModeRead)->chapters.size(), 1u);
    }
}

TEST(Mp4Modify, ReachesBeyondFourGigabytes) {
    // The callbacks pretend that the media data is this much longer.
    static constexpr std::uint64_t Gap = 1ull << 32;
    // A size of 1 announces a 64-bit size after the type. Only 20 bytes of this box exist in
    // memory.
    const Data mediaData = U32(1) + "mdat" + U64(Gap + 20) + "data";
    MemoryFile memory(FileType() + MovieWithChapter(10) + mediaData);
    MP4OpenParams params = memory.Params();
    params.seek = [](void* file, const std::uint64_t* to, void*) {
        // Positions beyond the gap fold back onto the bytes that exist, so what is written after
        // the media data lands right behind it in memory.
        static_cast<MemoryFile*>(file)->position = *to % Gap;
        return MP4Ok;
    };
    params.size = [](void* file, std::uint64_t* size, void*) {
        *size = Gap + static_cast<MemoryFile*>(file)->bytes.size();
        return MP4Ok;
    };
    MP4AddChapter(OpenFile(params, MP4ModeModify), 0, "New");
    // The old box of 160 bytes became free space, whose 152 bytes of repeated "kv4f " end in "kv".
    // The new one has 160 + 9 + 3 = 172 bytes.
    EXPECT_THAT(memory.bytes, HasSubstr("kv" + mediaData + U32(172) + "moov"));
    EXPECT_EQ(OpenFile(params, MP4ModeRead)->chapters.size(), 2u);
}

TEST(Mp4Modify, RefusesWhatItWouldDamageAndWritesNothing) {
    const Data track = TrackSpec{}.Build();
    const Data film = Film(track);
    // Files that can't be rewritten without harm, or not read at all. Moving the movie would upset
    // offsets into it, nothing can follow media data that runs to the end of the file, and samples
    // at position 28 would lie in space taken for free. The last row opens well and fails only at
    // close.
    const struct {
        const char* what;
        Data bytes;
        MP4Result result;
    } cases[] = {
        {"fragments announced", Film(track + Box("mvex")), MP4BadArgument},
        {"fragments", film + Box("moof"), MP4BadArgument},
        {"positions inside the movie box", FilmOf({.moreTables = Table("saio", {1, 500})}), MP4BadArgument},
        {"chapters in another layout", Film(Box("udta", Box("chpl", U32(0) + U8(1) + U64(0) + U8(1) + "A"))),
         MP4BadArgument},
        {"samples in free space", FileType() + Box("free", Zeros(60)) + Movie(track), MP4BadArgument},
        {"media data without a size", FileType() + Movie("") + U32(0) + "mdat" + Zeros(9), MP4BadArgument},
        {"media data cut short", FileType() + Movie("") + MediaData().substr(0, 30), MP4BadArgument},
        {"movie box cut short", film.substr(0, film.size() - 3), MP4IoError},
        {"no box after the movie", film + U32(3) + "junk", MP4Malformed},
        {"bad table", FilmOf({.times = Table("stts", {99})}), MP4Malformed},
        {"no movie", FileType() + MediaData(), MP4Missing},
        {"table missing at close", FilmOf({.handler = "vide", .times = ""}), MP4Missing},
    };
    for (const auto& [what, bytes, result] : cases) {
        SCOPED_TRACE(what);
        MemoryFile memory(bytes);
        EXPECT_EQ(SetChapter(memory, "New"), result);
        // No write was even tried, so the file is unchanged whether opening or closing refused it.
        EXPECT_EQ(memory.writesLeft, MemoryFile::NoLimit);
        EXPECT_EQ(memory.calls, "open close ");
    }
}

/// The length of the title that a reader now finds, which tells the old movie box from the new; 0 for a broken file.
std::size_t TitleLength(const MemoryFile& memory) {
    // Opens a copy of the bytes, so the limits and the record of calls in `memory` play no part.
    const OpenFile file(memory.bytes, MP4ModeRead);
    return file.result == MP4Ok && file->chapters.size() == 1 ? file->chapters[0].title.size() : 0;
}

TEST(Mp4Modify, MovingTheMovieSurvivesAFailureOfAnyWrite) {
    const Data old = MovieWithChapter(10);
    // 416 bytes of room, made of an empty box of 8 and one of 408, for a new movie of 350.
    const Data space = Box("free") + Box("free", Zeros(400));
    for (const Data& before : {old + MediaData(), space + MediaData() + old, space + old + MediaData()}) {
        MP4Result result = MP4IoError;
        // Lets 0, 1, 2 and more writes through, each time on a new file, until the whole change
        // succeeds. Thus each write is once the first to fail.
        for (std::size_t writes = 0; result != MP4Ok; ++writes) {
            SCOPED_TRACE(Layout(before) + ", writes " + std::to_string(writes));
            MemoryFile memory(FileType() + before);
            memory.writesLeft = writes;
            result = SetChapter(memory, Data(200, 'n'));
            ASSERT_THAT(result, testing::AnyOf(MP4Ok, MP4IoError));
            // Success must show the new title. After a failure either title will do, since the new
            // movie may already have taken over when a later write fails; a length of 0, a broken
            // file, never passes.
            EXPECT_THAT(TitleLength(memory), testing::AnyOf(result == MP4Ok ? 200 : 10, 200));
            EXPECT_EQ(memory.calls, "open close ");
        }
    }
}

TEST(Mp4Modify, AFullDiskLeavesTheOldMovieAndASecondTrySucceeds) {
    for (const Data& before : {MovieWithChapter(10) + MediaData(), MediaData() + MovieWithChapter(10)}) {
        // The movie grows from 160 to 350 bytes, so even at the end of the file it needs 190 more
        // than it has, and none of these amounts is enough. With 3 bytes not even a box header
        // fits.
        for (const std::size_t room : {0, 3, 100}) {
            MemoryFile memory(FileType() + before);
            memory.capacity = memory.bytes.size() + room;
            EXPECT_EQ(SetChapter(memory, Data(200, 'n')), MP4IoError);
            EXPECT_EQ(TitleLength(memory), 10u);
            memory.capacity = MemoryFile::NoLimit;
            // Works on the same bytes, with whatever the failed try has left at the end.
            EXPECT_EQ(SetChapter(memory, Data(200, 'n')), MP4Ok);
            EXPECT_EQ(TitleLength(memory), 200u);
        }
    }
}

TEST(Mp4Modify, UpdatesOnlyTheProfileEntriesOfItsTracks) {
    const auto profile = [](const Data& video, const Data& audio) {
        // The second APRF names track 8, which doesn't exist, and XPRF is of an unknown kind; both
        // must come back unchanged.
        return Uuid("PROF", Words({0, 5}) + Box("FPRF", Zeros(12)) + Box("XPRF", "unknown") + Box("VPRF", video) +
                                Box("APRF", audio) + Box("APRF", Words({0, 8, 1, 1, 1, 1, 1, 1, 1})));
    };
    const Data sizes = Table("stsz", {0, 3, 1000, 3000, 2000});
    // The samples last 250, 250 and 1000 ms, which makes 3 frames in 1.5 s, or 2 a second on
    // average and 4 at most.
    const TrackSpec video{.id = 2, .handler = "vide", .times = Table("stts", {2, 2, 250, 1, 1000}), .sizes = sizes};
    const Data after = Modified(Film(TrackSpec{.sizes = sizes}.Build() + video.Build()) +
                                profile(Words({0, 2, 7, 7, 1, 0, 0, 0, 0, 7, 7}), Words({0, 1, 7, 7, 0, 0, 0, 7, 7})));
    // Rates are in kilobits, the average first: 6000 bytes in 1.5 s make 32, and as all three
    // samples start within one second the maximum is 48. The audio has 2000 bytes a second or 16,
    // and 3000 + 2000 bytes or 40 at most. The sevens in the boxes passed in have to survive.
    EXPECT_THAT(after, HasSubstr(profile(Words({0, 2, 7, 7, 7, 32, 48, 2 << 16, 4 << 16, 7, 7}),
                                         Words({0, 1, 7, 7, 2, 16, 40, 7, 7}))));
}

TEST(Mp4Modify, CopesWithBillionsOfSamplesAndWithZeros) {
    // The -1 becomes a count of 0xFFFFFFFF samples, each of 2 bytes and 4 ms.
    MemoryFile huge(FilmOf({.times = Table("stts", {1, -1, 4}), .sizes = Table("stsz", {2, -1})}));
    ASSERT_EQ(SetChapter(huge, "New"), MP4Ok);
    const OpenFile file(huge, MP4ModeRead);
    EXPECT_EQ(file.Movie().duration, 4 * 0xFFFFFFFFull);
    // 2 bytes every 4 ms are 500 bytes or 4000 bits a second. A second counted with both its ends,
    // 0 to 1000 ms, touches 251 samples of 16 bits each.
    EXPECT_EQ(std::tuple(file.Track(1).duration, file.Track(1).averageBitRate, file.Track(1).maxBitRate),
              std::tuple(4 * 0xFFFFFFFFull, 4000, 251 * 16));

    // Timescales, durations and samples per chunk are natural divisors, and here they are all 0.
    // The number of samples still comes from the size table.
    const TrackSpec zeros{
        .timescale = 0, .times = Table("stts", {1, 3, 0}), .sampleToChunk = Table("stsc", {1, 0, 0, 0})};
    const Data after = Modified(FileType() + MediaData() + Box("moov", MovieHeader(0, 0) + zeros.Build()));
    EXPECT_EQ(OpenFile(after, MP4ModeRead).Track(1).sampleCount, 3u);
}

}  // namespace
}  // namespace kvds::test
