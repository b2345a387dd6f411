/*
 * Builds small movies box by box in memory, opens them through OpenFile and compares what the
 * public calls report with values worked out by hand. The fixtures start from a TrackSpec whose
 * defaults describe an intact sound track of three samples, and a test overrides just the fields
 * it is about. Film and FilmOf wrap tracks into a whole file, while MemoryFile also records the
 * open and close calls. The tests share constants and builders but no changing state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <bit>

#include "mp4/BoxBuilder.h"
#include "mp4/MemoryFile.h"

namespace kvds::test {
namespace {

// The low two bits of 0xFD are 1, which means NAL lengths of 2 bytes; the low five bits of 0xE2
// announce two sequence parameter sets. Each set has a 16-bit length in front, and one picture
// parameter set follows.
const Data AvcConfig = Box("avcC", "\x01\x64\x01\x1F\xFD\xE2" + U16(3) + "sps" + U16(2) + "s2" + U8(1) + U16(1) + "p");

TEST(Mp4Read, SummarizesTheMovieAndItsTracks) {
    // The edit list opens with an empty edit (media time -1) of 500 movie units. At 1000 per
    // second that is half a second, or 300 ticks of this track's 600. The composition offsets are
    // 0, -2 and 3; measured from the smallest, the first one is 2.
    const TrackSpec video{.id = 4,
                          .handler = "vide",
                          .timescale = 600,
                          .entries = VisualEntry("avc1", AvcConfig + Box("btrt", Words({1, 900, 700}))),
                          .moreTables = Table("ctts", {3, 1, 0, 1, -2, 1, 3}),
                          .trackBoxes = Box("edts", Table("elst", {2, 500, -1, 0x10000, 2500, 0, 0x10000}))};
    // The entry holds nothing but zeros, so the width of 720 expected below has to come from
    // outside it.
    const TrackSpec subpicture{.id = 6, .handler = "subp", .entries = Box("mp4s", Zeros(8))};
    // The movie header at the end must not replace the movie's values: 1000 and 3000 are expected,
    // not its 1 and 1.
    const OpenFile file(Film(TrackSpec{}.Build() + video.Build() + subpicture.Build() + MovieHeader(1, 1)),
                        MP4ModeRead);

    const MP4MovieInfo movie = file.Movie();
    EXPECT_EQ(std::tuple(movie.timescale, movie.duration, movie.fileKind), std::tuple(1000, 3000, MP4KindMp4));
    // Track ids need not be consecutive: the three tracks are 1, 4 and 6.
    EXPECT_EQ(std::tuple(movie.trackCount, movie.video.firstId, movie.audio.count, movie.subpicture.firstId),
              std::tuple(3, 4, 1, 6));
    EXPECT_EQ(static_cast<MP4FileType*>(MP4GetAtomPayload(movie.root, MP4BoxFileType))->majorBrand, "qzas");
    EXPECT_NE(MP4GetAtomPayload(movie.root, MP4BoxMovieHeader), nullptr);
    EXPECT_EQ(MP4GetAtomPayload(movie.root, MP4BoxUserData), nullptr);
    EXPECT_EQ(MP4GetAtomPayload(movie.root, MP4BoxId(0x080)), nullptr);

    const MP4TrackInfo a = file.Track(1);
    EXPECT_EQ(std::tuple(a.objectType, a.sampleRate, a.channelCount, a.bitsPerSample), std::tuple(0x40, 48000, 2, 16));
    EXPECT_EQ(std::tuple(a.sampleCount, a.largestSampleSize, DecoderConfig(a)), std::tuple(3, 30, "DSI"));
    // The fixture's bit rates are numbers whose four big-endian bytes spell text, such as
    // 0x6D61785F for "max_". Turning them back into bytes shows a swapped or shifted field at
    // once.
    EXPECT_EQ(U32(a.maxBitRate) + U32(a.averageBitRate), "max_avg_");
    EXPECT_STREQ(a.language.data(), "und");
    EXPECT_STREQ(a.handlerName, "Name");

    const MP4TrackInfo v = file.Track(4);
    EXPECT_EQ(std::tuple(v.width, v.height, v.nalLengthSize, v.maxBitRate, v.averageBitRate),
              std::tuple(320, 240, 2, 900, 700));
    EXPECT_EQ(std::tuple(v.duration, v.firstEditDelay, v.firstCompositionOffset), std::tuple(1800, 300, 2));
    // The configuration keeps the parameter sets with their 16-bit lengths, but neither the
    // leading bytes of the box nor the counts of sets.
    EXPECT_EQ(DecoderConfig(v), U16(3) + "sps" + U16(2) + "s2" + U16(1) + "p");
    EXPECT_EQ(std::tuple(file.Track(6).format, file.Track(6).width), std::tuple(MP4FourCC("mp4s"), 720));
}

TEST(Mp4Read, IteratorFiltersAndMovesOnPastADamagedTrack) {
    // An avc1 entry needs its avcC box; without one the track's information is MP4Missing,
    // although the file itself opens.
    const TrackSpec withoutConfig{.id = 2, .handler = "vide", .entries = VisualEntry("avc1", "")};
    const TrackSpec intact{.id = 3, .handler = "vide", .entries = VisualEntry("jpeg", "")};
    const OpenFile file(Film(TrackSpec{}.Build() + withoutConfig.Build() + intact.Build()), MP4ModeMetadata);

    MP4TrackIterator* iterator = MP4CreateTrackIterator(file, true, MP4HandlerVideo);
    MP4TrackInfo track;
    // The sound track is passed over by the filter, and the failure belongs to track 2. The
    // iterator must advance even when it fails, or the next call would report the same track
    // again.
    EXPECT_EQ(MP4NextTrack(iterator, &track), MP4Missing);
    EXPECT_EQ(MP4NextTrack(iterator, &track), MP4Ok);
    EXPECT_EQ(track.trackId, 3u);
    EXPECT_EQ(MP4NextTrack(iterator, &track), MP4NoMore);
    MP4FreeTrackIterator(iterator);
    // Id 0 is refused as an argument, whereas 9 is a possible id that no track has.
    EXPECT_EQ(MP4GetTrackInfo(file, 0, &track), MP4BadArgument);
    EXPECT_EQ(MP4GetTrackInfo(file, 9, &track), MP4Missing);
}

TEST(Mp4Read, FindsRateAndConfigurationInEveryFormOfSoundEntry) {
    // Version 2 adds 4 + 8 + 4 + 20 = 36 bytes before the child boxes and gives the rate as the
    // bits of a double. Version 1 adds 16 bytes, the zeros in the first case.
    const Data version2 = U32(72) + U64(std::bit_cast<std::uint64_t>(96000.0)) + U32(6) + Zeros(20);
    // A decoder configuration of its 13 fixed bytes ends before what looks like decoder-specific information.
    Data fixedOnly = EsDescriptor();
    // The byte after tag 4 is the descriptor's length, at first 0x12 or 18: the 13 fixed bytes,
    // two for the next tag and length, and three for "DSI".
    fixedOnly[fixedOnly.find("\x04\x12") + 1] = 13;
    const struct {
        Data entry;
        std::uint32_t rate;
        Data config;
    } cases[] = {
        {AudioEntry("mp4a", Zeros(16) + Box("wave", Box("frma", "mp4a") + EsDescriptor()), 1), 48000, "DSI"},
        {AudioEntry("mp4a", version2 + EsDescriptor(), 2), 96000, "DSI"},
        {AudioEntry("alac", Box("alac", "cookie")), 48000, Box("alac", "cookie")},
        {AudioEntry("mp4a", EsDescriptor("first") + EsDescriptor("second")), 48000, "first"},
        {AudioEntry("mp4a", fixedOnly), 48000, ""},
    };
    for (const auto& [entry, rate, config] : cases) {
        // The second entry has to show up in the count alone; rate and configuration come from the
        // first.
        const OpenFile file(FilmOf({.entryCount = 2, .entries = entry + AudioEntry("samr", "")}), MP4ModeRead);
        const MP4TrackInfo track = file.Track(1);
        EXPECT_EQ(std::tuple(track.sampleRate, DecoderConfig(track), track.sampleEntryCount),
                  std::tuple(rate, config, 2));
    }
}

TEST(Mp4Read, CountsTheChannelsOfTheAudioConfiguration) {
    // AAC at 44.1 kHz: 7.1, mono, mono behind an escaped object type and behind an explicit rate, a layout of its own.
    // A QuickTime sound description counts for itself.
    const Data mono = EsDescriptor("\x12\x08");
    // Configuration 7 means eight channels. 0xF8 begins with the escape 31, so six more bits give
    // the object type, 32 + 2. Rate index 15 in 0x17 0x80 puts a 24-bit rate, 44100, before the
    // channels. Configuration 0 and a configuration cut after one byte fall back to the entry's
    // own two channels. Data takes an explicit length where a zero byte would otherwise end the
    // string.
    const struct {
        TrackSpec track;
        std::uint32_t channels;
    } cases[] = {
        {{.entries = AudioEntry("mp4a", EsDescriptor("\x12\x38"))}, 8},
        {{.entries = AudioEntry("mp4a", mono)}, 1},
        {{.entries = AudioEntry("mp4a", EsDescriptor("\xF8\x48\x20"))}, 1},
        {{.entries = AudioEntry("mp4a", EsDescriptor(Data("\x17\x80\x56\x22\x08", 5)))}, 1},
        {{.entries = AudioEntry("mp4a", EsDescriptor(Data("\x12\x00", 2)))}, 2},
        {{.entries = AudioEntry("mp4a", EsDescriptor("\x12"))}, 2},
        {{.entries = AudioEntry("mp4a", Zeros(16) + mono, 1)}, 2},
        {{.manufacturer = "appl", .entries = AudioEntry("mp4a", mono)}, 2},
    };
    for (const auto& [track, channels] : cases) {
        EXPECT_EQ(OpenFile(FilmOf(track), MP4ModeMetadata).Track(1).channelCount, channels);
    }
}

TEST(Mp4Read, QuickTimeHandlerHasACountedName) {
    // A QuickTime handler name starts with its length, here 5, so what follows "Sound" must not
    // become part of it.
    const OpenFile file(FilmOf({.manufacturer = "appl", .name = U8(5) + "Sound, and padding"}), MP4ModeRead);
    EXPECT_EQ(file->fileKind, MP4KindQuickTime);
    EXPECT_STREQ(file.Track(1).handlerName, "Sound");
}

TEST(Mp4Read, MetadataModeSkipsAllSizeTablesButTheCompactOne) {
    EXPECT_EQ(OpenFile(FilmOf({}), MP4ModeMetadata).Track(1).sampleCount, 0u);
    // Four-bit sizes: 0x12 0x3F holds 1, 2, 3 and a padding F. With a count of 3 the largest is 3;
    // reading the padding would make it 15. The stsz table after it, nine samples of 7, must stay
    // unread in this mode.
    const Data compact = Box("stz2", Words({0, 4, 3}) + "\x12\x3F");
    const MP4TrackInfo track = OpenFile(FilmOf({.sizes = compact + Table("stsz", {7, 9})}), MP4ModeMetadata).Track(1);
    EXPECT_EQ(std::tuple(track.sampleCount, track.largestSampleSize), std::tuple(3, 3));
}

TEST(Mp4Read, FragmentsLengthenTheTrackEvenWhenAnnouncedBeforeIt) {
    // For track 1, samples last 100 ticks and take 77 bytes unless a fragment says otherwise. The
    // box precedes the track in the film, so these defaults are met before their track.
    const Data defaults = Table("trex", {1, 1, 100, 77, 0});
    // The first run has five samples of the default 100 ticks. The second sets flag 0x100,
    // durations given per sample, and lists 200 and 300. Together they add 1000 to the fragment's
    // start at 3000.
    const Data runs = Table("trun", {5}) + Box("trun", Words({0x100, 2, 200, 300}));
    const Data fragment = Box("moof", Box("traf", Table("tfhd", {1}) + Table("tfdt", {3000}) + runs));
    const Data film = Film(Box("mvex", defaults) + TrackSpec{}.Build()) + fragment;
    for (const MP4OpenMode mode : {MP4ModeRead, MP4ModeMetadata}) {
        EXPECT_EQ(OpenFile(film, mode).Movie().duration, 4000u);
    }
    // Three samples from the track's own tables, five from the first run and two from the second.
    EXPECT_EQ(OpenFile(film, MP4ModeRead).Track(1).sampleCount, 10u);

    // Version 1 of mehd holds a 64-bit duration; 1 << 33 would be lost in 32 bits.
    const Data announced = Box("mvex", Box("mehd", U32(1 << 24) + U64(1ull << 33)) + defaults);
    EXPECT_EQ(OpenFile(Film(TrackSpec{}.Build() + announced), MP4ModeMetadata).Movie().duration, 1ull << 33);
}

TEST(Mp4Read, GivesEachKindOfFileItsResult) {
    const Data movie = Movie(TrackSpec{}.Build());
    const Data fileProfile = Box("FPRF", Zeros(12));
    // The 64-bit size is 8 larger than before because the header itself grows by 8 bytes. A count
    // of 0x20000000 stts entries of 8 bytes makes 2^32, which wraps to 0 in 32-bit arithmetic and
    // would then seem to fit its box. Likewise, a box size of ~0 overflows once the position after
    // the file type is added.
    const struct {
        const char* what;
        Data bytes;
        MP4Result result;
    } cases[] = {
        {"starts with wide", Box("wide") + movie, MP4Ok},
        {"movie runs to the end of the file", U32(0) + movie.substr(4), MP4Ok},
        {"64-bit size", U32(1) + "moov" + U64(movie.size() + 8) + movie.substr(8), MP4Ok},
        {"tag appended by an MP3 tagger", movie + "TAG" + Zeros(125), MP4Ok},
        {"compressed", Compressed(movie), MP4Ok},
        {"foreign uuid", Box("uuid", Data(40, 'x')) + movie, MP4Ok},
        {"empty", "", MP4UnknownFileKind},
        {"unknown first box", Box("junk") + movie, MP4UnknownFileKind},
        {"other RIFF form", "RIFF" + U32(0x04000000) + "WAVE", MP4UnknownFileKind},
        {"64-bit size of 0", U32(1) + "mdat" + U64(0), MP4Malformed},
        {"end beyond 64 bits", FileType() + U32(1) + "mdat" + U64(~0ull), MP4Malformed},
        {"count beyond its box", FilmOf({.times = Table("stts", {0x20000000, 3, 1000})}), MP4Malformed},
        {"sizes beyond their box", FilmOf({.sizes = Table("stsz", {0, -1, 10})}), MP4Malformed},
        {"compact sizes of 5 bits", FilmOf({.sizes = Table("stz2", {5, 0})}), MP4Malformed},
        {"chapters beyond their box", Film(Box("udta", Box("chpl", U8(1) + Words({0, -1})))), MP4Malformed},
        {"iods of another tag", Film(Box("iods", Zeros(4) + "\x11\x07")), MP4Malformed},
        {"profile without entries", Uuid("PROF", Words({0, 0}) + fileProfile), MP4Malformed},
        {"MTDF entry without data", Film(Uuid("USMT", Box("MTDF", U16(1) + U16(10) + Zeros(8)))), MP4Malformed},
        {"sound without chunk offsets", FilmOf({.offsets = ""}), MP4Missing},
        {"defaults for no track", Film(Box("mvex", Table("trex", {5, 1, 0, 0, 0}))), MP4Missing},
        {"other compression", Compressed(movie, "lzma"), MP4UnsupportedCompression},
        {"stated size too small", Compressed(movie, "zlib", 20), MP4DecompressionFailed},
        {"stated size impossible", Compressed(movie, "zlib", 50'000'000), MP4Malformed},
        {"compressed twice", Compressed(Compressed(movie)), MP4Malformed},
        {"compressed other box", Compressed(MediaData()), MP4Malformed},
    };
    for (const auto& [what, bytes, result] : cases) {
        SCOPED_TRACE(what);
        MemoryFile memory(bytes);
        OpenFile file(memory, MP4ModeRead);
        EXPECT_EQ(file.result, result);
        // A failed open exposes no tracks, even if some were read before the error.
        EXPECT_EQ(file.Track(1).sampleCount, result == MP4Ok ? 3u : 0u);
        // Closed explicitly so that the calls can be checked: one open and one close, whether or
        // not the file was accepted.
        file.Close();
        EXPECT_EQ(memory.calls, "open close ");
    }
}

TEST(Mp4Read, TruncatedFileYieldsWhatCameBeforeTheCut) {
    const Data whole = Film(TrackSpec{}.Build() + TrackSpec{.id = 2}.Build());
    // A box begins with its four-byte size, so it starts 4 before its type. The first cut falls
    // just after the first track.
    const std::size_t secondTrack = whole.rfind("trak") - 4;
    const std::size_t handler = whole.rfind("hdlr") + 4;
    for (std::size_t size = secondTrack; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const OpenFile file(whole.substr(0, size), MP4ModeRead);
        // A cut between the end of the handler's type and the start of the minf box leaves the
        // handler's content short, and that fails the whole file. At the other cuts the first
        // track must survive with its three samples.
        const bool insideHandler = size >= handler && size < whole.rfind("minf") - 4;
        ASSERT_EQ(file.result, insideHandler ? MP4IoError : MP4Ok);
        EXPECT_EQ(file.Track(1).sampleCount, insideHandler ? 0u : 3u);
    }
}

TEST(Mp4Read, BadArgumentsAreRefused) {
    MemoryFile memory(FilmOf({}));
    EXPECT_EQ(OpenFile(memory, MP4OpenMode(4)).result, MP4BadArgument);
    // An unknown mode is detected after the file has been opened, so it must be closed again.
    EXPECT_EQ(memory.calls, "open close ");
    EXPECT_EQ(OpenFile(MP4OpenParams{}, MP4ModeRead).result, MP4BadArgument);
    EXPECT_EQ(MP4OpenFile(nullptr, nullptr, MP4ModeRead), MP4BadArgument);
    EXPECT_EQ(MP4CloseFile(nullptr), MP4BadArgument);
    EXPECT_EQ(MP4AddChapter(nullptr, 0, ""), MP4BadArgument);

    // A new file must name a brand it is compatible with; refusing it touches nothing.
    for (const MP4FourCC* brands : {static_cast<const MP4FourCC*>(nullptr), &MemoryFile::DefaultBrand}) {
        MemoryFile created;
        MP4OpenParams params = created.Params();
        params.compatibleBrands = brands;
        // Each round lacks one half: first a count of 1 with no list, then a list with a count of
        // 0.
        params.compatibleBrandCount = brands ? 0 : 1;
        EXPECT_EQ(OpenFile(params, MP4ModeCreate).result, MP4BadArgument);
        EXPECT_EQ(created.calls, "");
    }

    MP4MovieInfo movie;
    // The temporary file lives until the end of the full expression, so its handle is valid during
    // the call. A file type alone opens, but there is no movie to describe.
    EXPECT_EQ(MP4GetMovieInfo(OpenFile(FileType(), MP4ModeRead), &movie), MP4Missing);
}

}  // namespace
}  // namespace kvds::test
