/*
 * Tests files that the MP4 library writes from nothing. A file opened for creation gets tracks and
 * samples through the library's own classes, Close completes the tables and writes the boxes, and
 * the tests then search the bytes or open them again. Samples are only entered in tables; no media
 * data is written for them. The last test instead reads a hand-made movie and writes its boxes out
 * again.
 */
#include <gmock/gmock.h>

#include <cstdio>

#include "mp4/BoxBuilder.h"
#include "mp4/File.h"
#include "mp4/MemoryFile.h"

namespace kvds::test {
namespace {

using mp4::File;
using testing::HasSubstr;
using testing::Not;

TEST(Mp4Create, LaysOutWhatTheParametersAskFor) {
    // The reserved space covers the movie box and the free box together: 129 - 116 leaves 13
    // bytes, of which 8 are header and 5 are fill text. With 8 nothing is left over and no free
    // box appears. An empty fill string counts as none, and a given one is repeated and cut, "ab"
    // becoming "ababa".
    const struct {
        std::uint32_t flags;
        std::uint32_t reserved;
        const char* fill;
        const char* layout;
        Data part;
    } cases[] = {
        {0, 8, nullptr, "ftyp:20 moov:116", FileType()},
        {0, 129, nullptr, "ftyp:20 moov:116 free:13", Box("free", "kv4f ")},
        {0, 131, "", "ftyp:20 moov:116 free:15", Box("free", "kv4f kv")},
        {MP4FlagItemList, 137, "ab", "ftyp:20 moov:124 free:13", Box("udta") + Box("free", "ababa")},
        {MP4FlagOwnData, 0, nullptr, "ftyp:20 moov:139", Box("qzrm", U32(1) + Zeros(3))},
        {MP4FlagProfile, 0, nullptr, "ftyp:20 uuid:52 moov:116", Uuid("PROF", Words({0, 1}) + Box("FPRF", Zeros(12)))},
    };
    for (const auto& [flags, reserved, fill, layout, part] : cases) {
        const MP4FourCC brands[] = {"isom"};
        // Each case needs a new file, as opening one for creation doesn't empty it here.
        MemoryFile memory;
        MP4OpenParams params = memory.Params();
        params.majorBrand = "qzas";
        params.minorVersion = 1;
        params.compatibleBrandCount = 1;
        params.compatibleBrands = brands;
        params.movieTimescale = 600;
        params.creationFlags = flags;
        params.reservedSpace = reserved;
        params.fillString = fill;
        ASSERT_EQ(OpenFile(params, MP4ModeCreate).Close(), MP4Ok);
        EXPECT_EQ(Layout(memory.bytes), layout);
        EXPECT_THAT(memory.bytes, HasSubstr(part));
        EXPECT_EQ(OpenFile(memory, MP4ModeRead).Movie().timescale, 600u);
    }
}

TEST(Mp4Create, FallsBackOnStdio) {
    char path[] = "mp4_stdio_test.mp4";
    MP4OpenParams params;
    // No callbacks are set, so the library has to use its own file access.
    params.fileName = path;
    params.compatibleBrandCount = 1;
    params.compatibleBrands = &MemoryFile::DefaultBrand;
    // The temporary handle closes at the end of the statement, and that close writes the file.
    // Each mode adds one chapter, which makes the two expected below.
    for (const MP4OpenMode mode : {MP4ModeCreate, MP4ModeModify}) MP4AddChapter(OpenFile(params, mode), 0, nullptr);
    MP4TagSummary summary;
    MP4GetTagSummary(OpenFile(params, MP4ModeMetadata), &summary);
    EXPECT_EQ(summary.chapterCount, 2u);
    // Removing the file also clears the way for the next check, that modifying a file that doesn't
    // exist is an error and creates none.
    EXPECT_EQ(std::remove(path), 0);
    EXPECT_EQ(OpenFile(params, MP4ModeModify).result, MP4IoError);
}

// Puts each sample into a chunk of its own by giving it an offset. One sampleToChunk entry is
// enough, since it also applies to the chunks after it.
void AddSample(mp4::Track& track, std::uint64_t offset, std::uint32_t size, std::uint32_t duration) {
    mp4::SampleTable& table = track.Samples();
    if (table.sampleToChunk->entries.empty()) table.sampleToChunk->Append({});
    table.chunkOffsets->Append(offset);
    table.sizes->Append(size);
    table.times->Append({1, duration});
}

TEST(Mp4Create, NewTracksAreFinishedAtCloseAndReadBack) {
    MemoryFile memory;
    OpenFile created(memory, MP4ModeCreate);
    File& file = File::From(created);

    mp4::Track& audio = file.CreateTrack(MP4HandlerAudio, 8000, nullptr, "swe");
    // 200 bytes don't fit the 127 that a single length byte can state, so this tries the longer
    // form of a descriptor's length.
    Create(audio.Samples().description->entries.front().esds).decoderSpecificInfo.assign(200, 'c');
    for (const std::uint32_t size : {10, 10, 12}) AddSample(audio, 100, size, 8000);

    mp4::Track& video = file.CreateTrack(MP4HandlerVideo, 90'000, "Camera", nullptr);
    // One offset needs 64 bits and the other doesn't, so the whole table has to become a co64. Two
    // durations of 0xF0000000 add up to 0x1E0000000, which needs more than 32 bits.
    for (const std::uint64_t offset : {1ull << 32, 100ull}) AddSample(video, offset, 5, 0xF0000000);
    // Marking all samples as sync samples says the same as having no table, and so does one
    // composition offset shared by all of them here; neither table may be in the file.
    for (const std::uint32_t sample : {1, 2}) video.Samples().syncSamples->Append(sample);
    Create(video.Samples().compositionOffsets).Append({2, 7});

    mp4::Track& subpicture = file.CreateTrack(MP4HandlerSubpicture, 1000, nullptr, nullptr);
    for (const std::uint32_t duration : {1, 20, 300}) AddSample(subpicture, 100, 1, duration);

    file.CreateTrack(MP4HandlerOther, 1000, nullptr, nullptr);
    // Removed again before the close, which would fail with such a track, as the next test shows.
    file.root.movie->RemoveTrack(file.CreateTrack(MP4HandlerInterleaved, 1000, nullptr, nullptr));
    ASSERT_EQ(created.Close(), MP4Ok);

    // Equal sizes shrink to one number, {5, 2}, and equal durations to one run. In the subpicture
    // track each sample takes the duration entered for the next one and the last keeps its own: 1,
    // 20, 300 becomes 20, 300, 300.
    for (const Data& box : {Table("stsz", {0, 3, 10, 10, 12}), Table("stts", {1, 3, 8000}), Table("stsz", {5, 2}),
                            Table("co64", {2, 1, 0, 0, 100}), Table("stts", {2, 1, 20, 2, 300})}) {
        EXPECT_THAT(memory.bytes, HasSubstr(box));
    }
    EXPECT_THAT(memory.bytes, AllOf(Not(HasSubstr("stss")), Not(HasSubstr("ctts"))));

    const OpenFile again(memory, MP4ModeRead);
    const MP4TrackInfo a = again.Track(1);
    EXPECT_EQ(std::tuple(again.Movie().trackCount, again.Movie().duration), std::tuple(3, 0x1E0000000));
    // 32 bytes in 3 s are 10 whole bytes a second, hence 80 bits. The maximum takes in two
    // neighbouring samples, 10 + 12 bytes or 176 bits.
    EXPECT_EQ(std::tuple(a.sampleRate, a.duration, a.averageBitRate, a.maxBitRate, a.decoderConfigSize),
              std::tuple(8000, 24000, 80, 176, 200));
    // A track created without a name gets a default one that fits its handler.
    EXPECT_EQ(Data(a.handlerName) + a.language.data() + again.Track(2).handlerName, "Sound Media HandlersweCamera");
    EXPECT_EQ(again.Track(2).duration, 0x1E0000000u);
}

TEST(Mp4Create, ATrackOfNoWritableClassFailsTheClose) {
    MemoryFile memory;
    OpenFile file(memory, MP4ModeCreate);
    File::From(file).CreateTrack(MP4HandlerInterleaved, 1000, nullptr, nullptr);
    EXPECT_EQ(file.Close(), MP4Missing);
    // The file is closed once even though finishing it failed.
    EXPECT_EQ(memory.calls, "open close ");
}

// Only a file being modified keeps its original bytes, so here every box is written from its fields.
TEST(Mp4Create, EveryModelledBoxIsWrittenAsItIsRead) {
    // The first reference has flag 1, for data in the same file, and so carries no location.
    const Data references = Words({0, 3}) + Box("url ", U32(1)) + Box("url ", U32(0) + "there" + U8(0)) +
                            Box("urn ", U32(0) + "name" + U8(0) + "place" + U8(0));
    const Data entry = U16(1) + U16(13) + U32(4) + U16(0xD5C4) + U16(1) + "ab" + U8(0);
    const Data userMetadata = Uuid("USMT", Box("MTDF", entry) + Box("MTDT", entry));
    // String literals supply only bytes other than zero, at which they would end; U8 and U16
    // supply the rest.
    const Data avc = Box("avcC", "\x01\x64\x01\x1F\xFF\xE1" + U16(3) + "sps" + U8(1) + U16(1) + "p");
    const TrackSpec video{
        .handler = "vide",
        .entries = VisualEntry("avc1", EsDescriptor() + avc + Box("btrt", "bufsmax_avg_") + Box("d263", "vendVLP")),
        .moreTables = Table("stss", {1, 2}),
        .mediaBoxes = Box("vmhd", U32(1) + "gmr_g_b_") + Box("smhd", U32(0) + "ba" + U16(0)) +
                      Box("hmhd", Words({0, 1, 2, 3, 0})) + Box("nmhd", U32(0)) + Box("dinf", Box("dref", references)),
        .trackBoxes = Box("tref", Box("cdsc", Words({1, 2, 3}))) +
                      Box("edts", Box("elst", Words({1 << 24, 1}) + U64(1ull << 40) + U64(~0ull) + U32(0x10000)))};
    const TrackSpec audio{.id = 2, .entries = AudioEntry("samr", Box("damr", "vendVmsPF") + Box("dawp", "vendV"))};
    const Data profile = Uuid("PROF", Words({0, 3}) + Box("FPRF", Words({0, 1, 2})) + Box("VPRF", Data(44, 'v')) +
                                          Box("APRF", Data(36, 'a')));
    // The boxes stand in the order in which they are written back, as the comparison is byte for
    // byte.
    const Data bytes =
        profile + Movie(video.Build() + audio.Build() + userMetadata + Box("udta", Box("qzrm", "1234567")));

    const OpenFile file(bytes, MP4ModeRead);
    mp4::Writer out;
    // Writes into memory and skips Close, so nothing is finished or measured and a difference can
    // only come from reading or writing a box.
    WriteChildren(File::From(file).root, mp4::Root::Children, out);
    const mp4::Bytes written = out.Release();
    EXPECT_EQ(Data(written.begin(), written.end()), bytes);
}

}  // namespace
}  // namespace kvds::test
