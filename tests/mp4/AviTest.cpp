/*
 * Tests how the MP4 library presents AVI files as movies with tracks. The helpers nest RIFF chunks
 * into a file: Stream makes one stream list, Avi wraps the lists in a header, and Index and
 * IndexOfIndexes make the newer kind of index. The files hold indexes but hardly any media data,
 * as the tests look at what is read from headers and indexes. Positions inside a file are found by
 * first building a shorter or equally long one and taking its size.
 */
#include <gtest/gtest.h>

#include "mp4/BoxBuilder.h"
#include "mp4/File.h"
#include "mp4/MemoryFile.h"

namespace kvds::test {
namespace {

// Equal to KeyFrame by chance of the format: this bit belongs to the main header, the other to an
// entry of the legacy index.
constexpr std::uint32_t HasIndex = 0x10;
constexpr std::uint32_t KeyFrame = 0x10;

/// A stream of 50 samples of 2/100 s.
Data Stream(const Data& type, const Data& format, const Data& more = {}, std::uint32_t flags = 0,
            std::uint32_t start = 0) {
    // The 2 and 100 are scale and rate, so 50 samples last 50 * 2 / 100 = 1 s. `start` counts in
    // samples too.
    const Data header = type + "dvsd" + Dwords({flags, 0, 0, 2, 100, start, 50, 0, 0, 0, 0, 0});
    return Chunk("LIST", "strl" + Chunk("strh", header) + Chunk("strf", format) + more);
}

// The header proper is 40 bytes long, and "odd" after it is the decoder configuration. With 43
// bytes the chunk needs a pad byte, which must not turn up in the configuration. The negative
// height has to be reported as 240.
const Data Bitmap = Dwords({40, 320, -240, 1 | 24 << 16}) + "XVID" + Zeros(20) + "odd";
// The two single bytes are a little-endian 2, the length of the extra data "ex".
const Data Wave = Dwords({0x55 | 2 << 16, 96000, 0, 4 | 16 << 16}) + U8(2) + U8(0) + "ex";

Data Avi(const Data& streams, const Data& rest = {}, std::uint32_t flags = HasIndex) {
    const Data main = Chunk("avih", Dwords({0, 0, 0, flags, 0, 0, 0, 0, 720, 576, 0, 0, 0, 0}));
    return Chunk("RIFF", "AVI " + Chunk("LIST", "hdrl" + main + streams) + rest);
}

Data Index(std::uint32_t entryDwords, std::uint32_t type, std::uint32_t count, const Data& entries) {
    // The dwords 0 and 1 form a 64-bit base of 1 << 32, so chunk positions from such an index lie
    // beyond 4 GB.
    return Dwords({entryDwords | type << 24, count}) + "00dc" + Dwords({0, 1, 0}) + entries;
}

Data IndexOfIndexes(std::size_t position, std::uint32_t count = 1) {
    Data entries;
    for (std::uint32_t i = 0; i < count; ++i) entries += Dwords({static_cast<std::uint32_t>(position), 0, 0, 0});
    return Chunk("indx", Index(4, 0, count, entries));
}

// The sample at which the first track's cursor stands after opening. value() throws if there is
// none, which fails the test.
mp4::SampleCursor::Sample FirstSyncSample(const OpenFile& file) {
    return mp4::File::From(file).cursors.at(0).Current().value();
}

TEST(Mp4Avi, StreamsBecomeTracks) {
    const Data streams = Stream("vids", Bitmap, Chunk("strn", "Video"), 1) + Stream("txts", "") +
                         Stream("auds", Wave, {}, 0, 25) + Stream("iavs", "");
    const OpenFile file(Avi(streams), MP4ModeMetadata);
    const MP4MovieInfo movie = file.Movie();
    // The text stream yields no track but uses up id 2, so the audio has id 3. The audio starts at
    // 25 * 0.02 = 0.5 s and lasts 1 s, and 1.5 s at 90,000 units a second is 135,000.
    EXPECT_EQ(std::tuple(movie.fileKind, movie.trackCount, movie.video.count, movie.audio.firstId, movie.duration),
              std::tuple(MP4KindAvi, 3, 2, 3, 135'000));

    const MP4TrackInfo v = file.Track(1);
    EXPECT_EQ(
        std::tuple(v.format.Text(), v.width, v.height, v.flags, v.duration, DecoderConfig(v), Data(v.handlerName)),
        std::tuple("XVID", 320, 240, 6, 100, "odd", "Video"));
    const MP4TrackInfo a = file.Track(3);
    EXPECT_EQ(std::tuple(Data(a.format.Text()), a.sampleRate, a.channelCount, a.firstEditDelay, DecoderConfig(a)),
              std::tuple(U32(0x55), 96000, 2, 50, "ex"));
    // This stream has an empty format, so its type comes from the stream header and its width from
    // the main header.
    EXPECT_EQ(std::tuple(file.Track(4).format, file.Track(4).width), std::tuple(MP4FourCC("dvsd"), 720));
}

TEST(Mp4Avi, LegacyIndexMayCountFromTheListOrFromTheFile) {
    const Data streams = Stream("vids", Bitmap) + Stream("auds", Wave);
    // The size of the file without the list is where the list begins, and its type "movi" stands 8
    // bytes further on.
    const auto listType = static_cast<std::uint32_t>(Avi(streams).size() + 8);
    for (const std::uint32_t base : {0u, listType}) {
        const Data index = "00dc" + Dwords({0, base + 4, 0}) + "00pc" + Dwords({0x100, base + 12, 9}) + "01wb" +
                           Dwords({0, base + 30, 4096}) + "00dc" + Dwords({KeyFrame, base + 50, 7}) + "02wb" +
                           Dwords({0, 0, 1}) + "rec " + Dwords({1, 0, 1});
        const OpenFile file(Avi(streams, Chunk("LIST", "movi.") + Chunk("idx1", index)), MP4ModeRead);
        const auto sample = FirstSyncSample(file);
        // The palette change "00pc" is not counted as a sample, so the key frame is number 2. Its
        // position is 50 bytes after the list type plus 8 for the chunk's own header.
        EXPECT_EQ(std::tuple(sample.number, sample.size, sample.fileOffset), std::tuple(2, 7, listType + 58));
        const MP4TrackInfo audio = file.Track(2);
        // 4096 bytes in blocks of 4 are 1024 blocks of 2/100 s, hence 2048 units or 20.48 s, and
        // 32,768 bits over that time make 1600 a second.
        EXPECT_EQ(std::tuple(audio.sampleCount, audio.duration, audio.averageBitRate), std::tuple(1, 2048, 1600));
    }
}

TEST(Mp4Avi, OpenDmlIndexReplacesTheLegacyOne) {
    // The value of the position doesn't change the file's length, so a first build with 0 tells
    // where the chunk index will land.
    const std::size_t position = Avi(Stream("vids", Bitmap, IndexOfIndexes(0))).size();
    // The top bit of a size marks a sample that is no key frame. The first sync sample is
    // therefore the second one, at base + 20.
    const Data chunks = Chunk("ix00", Index(3, 1, 2, Dwords({10, 0x80000005, 0, 20, 6, 0})));
    const Data bytes =
        Avi(Stream("vids", Bitmap, IndexOfIndexes(position)), chunks + Chunk("idx1", "00dc" + Zeros(12)), 0);
    const OpenFile file(bytes, MP4ModeRead);
    EXPECT_EQ(std::tuple(file.Track(1).sampleCount, FirstSyncSample(file).fileOffset),
              std::tuple(2, (1ull << 32) + 20));
    // In metadata mode no samples are counted from the index.
    EXPECT_EQ(OpenFile(bytes, MP4ModeMetadata).Track(1).sampleCount, 0u);
}

TEST(Mp4Avi, BadIndexesAreRefused) {
    const auto withIndex = [](const Data& index) { return Avi(Stream("vids", Bitmap, index)); };
    // The index comes last in the header, so the file's size without it is the index's own
    // position. The first two cases thus point back at themselves, once and a thousand times. The
    // others have entries too short for their kind, or a count far beyond the data.
    const std::size_t itself = withIndex("").size();
    EXPECT_EQ(OpenFile(Avi(Stream("vids", Bitmap), {}, 0), MP4ModeRead).result, MP4AviWithoutIndex);
    for (const Data& index : {IndexOfIndexes(itself), IndexOfIndexes(itself, 1000), Chunk("indx", Index(1, 1, 0, "")),
                              Chunk("indx", Index(2, 1, 0xFFFFFFFF, ""))}) {
        EXPECT_EQ(OpenFile(withIndex(index), MP4ModeRead).result, MP4Malformed);
    }
}

// Read as empty chunks of 8 bytes, the zeros would cost 12,500 header reads; the limit on bytes
// read shows that they are given up early.
TEST(Mp4Avi, UnwrittenSpaceIsNotCrawledThrough) {
    MemoryFile memory(Avi(Stream("vids", Bitmap), Zeros(100'000)));
    EXPECT_EQ(OpenFile(memory, MP4ModeRead).Movie().trackCount, 1u);
    EXPECT_LT(memory.bytesRead, 1000u);
}

TEST(Mp4Avi, StreamsPastThe64thAreIgnored) {
    Data streams;
    for (int i = 0; i < 70; ++i) streams += Stream("auds", Wave);
    EXPECT_EQ(OpenFile(Avi(streams), MP4ModeRead).Movie().trackCount, 64u);
}

}  // namespace
}  // namespace kvds::test
