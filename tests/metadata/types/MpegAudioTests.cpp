/*
 * Checks what metadata extraction reports for MPEG audio: container, duration, stream values and
 * how much of a stream is read for them. The contents are fixture files or byte strings put
 * together from single frames, tags and junk, so that expected numbers can be worked out by hand.
 * Most go through Extract under a file name that may hint at the format; one test calls
 * CMpegAudioReader directly, and tests that count bytes or hide the size build a TestStream first.
 * The byte-building functions in the middle make the tags for the test that follows them.
 */
#include <cstdio>
#include <random>

#include "Contents.h"
#include "metadata/mpeg/MpegAudioReader.h"

namespace kvds::test {
namespace {

using namespace std::string_view_literals;

ComPtr<TestStream> Mp3Stream(Bytes content) {
    return Make<TestStream>(std::move(content), L"C:\\song.mp3");
}

TEST(MpegAudio, DescribesTheFilesOfRealEncoders) {
    struct Case {
        const wchar_t* name;
        const char *container, *duration, *format, *samplingRate, *channels, *bitRate;
    };
    const Case cases[] = {
        {L"constant.mp3", "MP3", "20", "MPEG1_L3", "44100", "2", "128000"},
        {L"cover.mp3", "MP3", "20", "MPEG1_L3", "44100", "2", "128000"},
        {L"mpeg2.mp3", "MP3", "5", "MPEG2_L3", "22050", "1", "32000"},
        {L"mpeg25.mp3", "MP3", "5", "MPEG25_L3", "8000", "1", "16000"},
        {L"layer2.mp2", "MP2", "5", "MPEG1_L2", "48000", "2", "192000"},
    };
    for (const Case& file : cases) {
        SCOPED_TRACE(ToUtf8(file.name));
        const auto metaData = Extract(Fixture(file.name), file.name);
        EXPECT_VALUES(MainOf(metaData), {{"ContainerFormat", file.container}, {"Duration", file.duration}});
        EXPECT_EQ(ValuesOf(StreamOf(metaData, 0)), (Values{{"StreamType", "AUDIO"},
                                                           {"StreamNumber", "0"},
                                                           {"OriginalStreamNumber", "0"},
                                                           {"StreamFormat", file.format},
                                                           {"SamplingRate", file.samplingRate},
                                                           {"NumberOfChannels", file.channels},
                                                           {"BitRate", file.bitRate}}));
    }

    // An ADTS file gets a container, a format and a duration, but its sampling rate and channel
    // count must stay absent.
    const auto aac = Extract(Fixture(L"adts.aac"), L"sound.aac");
    EXPECT_VALUES(MainOf(aac), {{"ContainerFormat", "AAC_ADTS"}, {"Duration", "5"}});
    EXPECT_VALUES(StreamOf(aac, 0), {{"StreamFormat", "AAC"}, {"SamplingRate", Absent}, {"NumberOfChannels", Absent}});

    const auto layer1 = Extract(Repeat(Resized({0xFF, 0xFF, 0x12, 0xC0}, 36), 300), L"unnamed");
    EXPECT_VALUES(MainOf(layer1), {{"MimeType", "audio/mp1"}, {"ContainerFormat", "MP1"}, {"Duration", "2"}});
}

TEST(MpegAudio, ReadsOnlyTheFirstFramesOfAConstantRateAndNoneOfTheCover) {
    const auto stream = Mp3Stream(Fixture(L"cover.mp3"));
    ASSERT_GT(stream->bytes.size(), 700'000u);
    const auto metaData = CreateMetaData();
    // The reader is called on its own here, so nothing has set the type before it. Capitals must
    // do as well.
    MainOf(metaData).SetString(Key::MimeType, L"AUDIO/MPEG");
    CMediaMetaData target(metaData.Get());
    EXPECT_OK(CMpegAudioReader().ExtractFromStream(nullptr, stream.Get(), target));  // The tag reader reads the cover.
    EXPECT_LT(stream->bytesRead, 32'000u);
}

TEST(MpegAudio, SumsUpEveryFrameOfAVariableRate) {
    // Frames of two sizes take turns, which makes the rate variable. Each frame lasts 24 ms, so
    // 500 of them give 12 seconds.
    const auto metaData = Extract(Repeat(Layer3Frame + SmallLayer3Frame, 250), L"song.mp3");
    EXPECT_VALUES(MainOf(metaData), {{"Duration", "12"}});
    EXPECT_VALUES(StreamOf(metaData, 0), {{"BitRate", "96500"}, {"MinBitRate", "64000"}, {"MaxBitRate", "128000"}});

    const Bytes encoded = Fixture(L"variable.mp3");
    const auto song = Extract(encoded, L"unnamed");
    EXPECT_VALUES(MainOf(song), {{"Duration", "20"}});
    // The mean must agree with the file's size: its bytes times 8, spread over 20.5 seconds, of
    // which Duration keeps the whole 20.
    EXPECT_NEAR(StreamOf(song, 0).GetLong(Key::BitRate), encoded.size() * 8 / 20.5, 1000);
}

// Silence can be coded as a run of equal, small frames. Dividing the file's size by their low rate
// would give a duration far longer than 9 seconds.
TEST(MpegAudio, DoesNotTakeOpeningSilenceForAConstantRate) {
    EXPECT_VALUES(MainOf(Extract(Fixture(L"silent-start.mp3"), L"song.mp3")), {{"Duration", "9"}});
}

TEST(MpegAudio, TakesNoFramesFromWhatSurroundsTheAudio) {
    const Bytes song = Fixture(L"variable.mp3");
    const Bytes picture = Fixture(L"cover.jpg");
    // The byte order mark FF FE begins with the eleven set bits of a frame header, and the 'A'
    // behind it passes for a bit rate and a sampling rate. The tag thus looks like one more frame.
    const Bytes utf16Tag = ToBytes("TAG\xFF\xFE") + Repeat({'A', 0}, 200);
    // The song by itself sets the standard, so what is appended may change no value of the stream,
    // its bit rates included.
    const Values expected = ValuesOf(StreamOf(Extract(song, L"song.mp3"), 0));
    for (const Bytes& content : {song + picture, song + utf16Tag}) {
        const auto metaData = Extract(content, L"song.mp3");
        EXPECT_VALUES(MainOf(metaData), {{"ContainerFormat", "MP3"}, {"Duration", "20"}});
        EXPECT_EQ(ValuesOf(StreamOf(metaData, 0)), expected);
    }
    // What begins as a picture is one, whatever follows it.
    for (const Bytes& content : {picture, Resized(picture, 20'000) + song}) {
        EXPECT_EQ(StreamCountOf(Extract(content, L"picture.mp3")), 0);
    }
}

TEST(MpegAudio, SkipsStackedTagsButNotOneThatClaimsMoreThanTheFile) {
    const Bytes audio = Repeat(Layer3Frame, 125);
    // An ID3v2 size has seven bits to a byte, so 0, 3, 0, 0 means 3 << 14 = 49,152 bytes. The body
    // consists of layer II frames: searched instead of skipped, it would make the file an MP2.
    const Bytes tagOfFrames = Bytes{'I', 'D', '3', 3, 0, 0, 0, 3, 0, 0} + Repeat(Layer2Frame, 256);
    // 0x7F, 0, 0, 0 claims 127 << 21 = 266,338,304 bytes, while just 48,000 bytes of audio follow.
    // Skipping that far would lose them.
    const Bytes overlongTag{'I', 'D', '3', 3, 0, 0, 0x7F, 0, 0, 0};
    for (const Bytes& tags : {tagOfFrames + tagOfFrames, overlongTag}) {
        EXPECT_VALUES(MainOf(Extract(tags + audio, L"song.mp3")), {{"ContainerFormat", "MP3"}, {"Duration", "3"}});
    }
}

TEST(MpegAudio, TakesNoFlacForMpegAudioOrAdtsButReadsTheTagInFrontOfIt) {
    const Bytes flac = Fixture(L"sound.flac");
    // The size 12 covers one TIT2 frame: ten bytes of header, a zero for the encoding and the
    // letter T.
    const Bytes tag = Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 12, 'T', 'I', 'T', '2', 0, 0, 0, 2, 0, 0, 0, 'T'};
    // A FLAC frame begins with FF F8 or FF F9, which also fits the twelve set bits and the zero
    // layer of an ADTS header. Neither the name nor a tag in front may turn that into a match.
    for (const auto& [content, name] : {std::pair{flac, L"unnamed"},
                                        {flac, L"sound.aac"},
                                        {tag + flac, L"sound.aac"},
                                        {tag + flac, L"unnamed"},
                                        {tag + flac, L"sound.mp3"}}) {
        const auto metaData = Extract(content, name);
        EXPECT_VALUES(MainOf(metaData), {{"ContainerFormat", Absent}}) << ToUtf8(name);
        EXPECT_EQ(StreamCountOf(metaData), 0) << ToUtf8(name);
    }
    // The untagged file gets no type at all; the tag in front is what brings audio/mpeg and the
    // title, still without a stream.
    EXPECT_VALUES(MainOf(Extract(flac, L"unnamed")), {{"MimeType", Absent}, {"UPnPMediaClass", "object.item"}});
    EXPECT_VALUES(MainOf(Extract(tag + flac, L"unnamed")), {{"MimeType", "audio/mpeg"}, {"Title", "T"}});
}

// The casts keep the low eight bits of each shifted value: 2000 is 0x7D0 and becomes D0 07 00 00.
Bytes LittleEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Seven bits go into each byte, so the top bit stays clear and no size can look like a frame's
// start. 48,000 becomes 00 02 77 00, as 2 * 16384 + 119 * 128. Bits from the 28th up are lost.
Bytes Syncsafe(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 21 & 0x7F), static_cast<std::uint8_t>(value >> 14 & 0x7F),
            static_cast<std::uint8_t>(value >> 7 & 0x7F), static_cast<std::uint8_t>(value & 0x7F)};
}

// The tags that programs append behind the last frame, each holding so many bytes of values.
const Bytes Id3v1Block = Resized(ToBytes("TAG"), 128);

// Header and footer have 32 bytes each and differ in one flag. The size field counts the values
// and the footer but not the header: for 48,000 bytes of values it says 48,032, and the whole tag
// takes 48,064.
Bytes ApeTag(std::uint32_t size) {
    constexpr std::uint32_t HasHeader = 1u << 31;
    constexpr std::uint32_t IsHeader = 1u << 29;
    const auto part = [&](std::uint32_t flags) {
        return ToBytes("APETAGEX") + LittleEndian32(2000) + LittleEndian32(size + 32) + LittleEndian32(1) +
               LittleEndian32(flags) + Bytes(8);
    };
    return part(HasHeader | IsHeader) + Bytes(size, 'a') + part(HasHeader);
}

// This older form states no length, so its beginning can be found just by searching back from
// LYRICSEND.
Bytes Lyrics3v1(std::size_t size) {
    return ToBytes("LYRICSBEGIN") + Bytes(size, 'l') + ToBytes("LYRICSEND");
}

// Six decimal digits in front of the end mark count the body with its LYRICSBEGIN, but neither
// themselves nor the mark: 48,000 gives "048011". The buffer has room for them and the terminator,
// so the body must stay below 1,000,000 bytes.
Bytes Lyrics3v2(std::size_t size) {
    const Bytes body = ToBytes("LYRICSBEGIN") + Bytes(size, 'l');
    char digits[7];
    std::snprintf(digits, sizeof digits, "%06zu", body.size());
    return body + ToBytes(digits) + ToBytes("LYRICS200");
}

// The flag 0x10 announces a footer, which repeats the header under the mark 3DI so that the tag
// can be found from its end. The size leaves out both, ten bytes each. The sv suffix keeps the
// zero byte inside the literals.
Bytes AppendedId3v2(std::uint32_t size) {
    return ToBytes("ID3\4\0\x10"sv) + Syncsafe(size) + Bytes(size) + ToBytes("3DI\4\0\x10"sv) + Syncsafe(size);
}

TEST(MpegAudio, CountsTheAudioFromItsFirstFrameToTheTagsAtItsEnd) {
    // 5.76 seconds at 128 kbit/s: what stands before the frames or behind them would add 16 KB a second.
    const Bytes audio = Repeat(Layer3Frame, 240);
    const Bytes tag{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    const Bytes line = ToBytes("Saved by a careless tool\r\n");
    // The fixed seed yields the same junk in each run, so a failure can be repeated.
    std::mt19937 random(36);
    Bytes junk(64 * 1024);
    std::ranges::generate(junk, [&] { return static_cast<std::uint8_t>(random()); });
    // Each pair holds what stands before the audio and what stands behind it. The empty tag in
    // front of the junk ends after its ten bytes, so the search for a frame starts right in the
    // junk.
    const std::pair<Bytes, Bytes> cases[] = {
        {{}, {}},
        {{}, Id3v1Block},
        {tag + line + junk, {}},
        {tag + Bytes(50'000), {}},
        // A false frame in front may have a neighbour, but no run of them.
        {tag + line + Repeat(Layer2Frame, 2) + Bytes(50'000), {}},
        {{}, ApeTag(48'000) + Id3v1Block},
        {{}, Lyrics3v2(48'000) + Id3v1Block},
        {{}, Lyrics3v1(5'000) + Id3v1Block},
        {{}, AppendedId3v2(48'000)},
        {tag + line + junk, Lyrics3v2(20'000) + ApeTag(20'000) + Id3v1Block},
        // A tag that claims more than the file holds is none.
        {{}, Bytes(3'000) + Resized(ToBytes("APETAGEX") + LittleEndian32(2000) + LittleEndian32(1'000'000), 32)},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(testing::Message() << before.size() << " bytes before, " << after.size() << " after");
        const auto metaData = Extract(before + audio + after, L"song.mp3");
        // 5.76 seconds leave 0.24 seconds, or 3,840 bytes, before the next whole second. Even the
        // 5,020 bytes of Lyrics3v1, taken for audio, would show as 6.
        EXPECT_VALUES(MainOf(metaData), {{"ContainerFormat", "MP3"}, {"Duration", "5"}});
        EXPECT_VALUES(StreamOf(metaData, 0), {{"BitRate", "128000"}});
    }
}

TEST(MpegAudio, ReadsNoFurtherThanTheRequestedKeysNeed) {
    const Bytes song = Fixture(L"variable.mp3");
    const auto stream = Mp3Stream(song);
    // One frame header tells the sampling rate, whereas duration and bit rate of a variable rate
    // need the whole file.
    const auto format = ExtractKeys(stream.Get(), {Key::SamplingRate});
    EXPECT_VALUES(MainOf(format), {{"Duration", Absent}});
    EXPECT_VALUES(StreamOf(format, 0), {{"SamplingRate", "44100"}, {"BitRate", Absent}});
    EXPECT_LT(stream->bytesRead, song.size() / 4);

    // A title asks for nothing from the frames, so no stream is described.
    EXPECT_EQ(StreamCountOf(ExtractKeys(stream.Get(), {Key::Title})), 0);
}

TEST(MpegAudio, GivesAStreamOfUnknownSizeABitRateButNoDuration) {
    for (const Bytes& content : {Fixture(L"cover.mp3"), Repeat(Fixture(L"variable.mp3"), 10)}) {
        const auto stream = Mp3Stream(content);
        stream->knowsSize = false;
        const auto metaData = Extract(stream.Get());
        EXPECT_VALUES(MainOf(metaData), {{"ContainerFormat", "MP3"}, {"Duration", Absent}});
        EXPECT_GT(StreamOf(metaData, 0).GetLong(Key::BitRate), 32'000);
    }

    // Without a size or a frame, the search has to give up by itself.
    const auto silence = Mp3Stream(Bytes(4'000'000));
    silence->knowsSize = false;
    EXPECT_EQ(StreamCountOf(Extract(silence.Get())), 0);
    EXPECT_LT(silence->bytesRead, 200'000u);

    // A header may claim far more than any tag that is read, and far more than a broadcast should be read for.
    const Bytes boundlessTag{'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    // 17 MiB over 384 bytes a frame make 46,421 frames. With the size unknown, the tag's claim of
    // 268,435,455 bytes cannot be compared with a length, yet the frames behind its header must be
    // found.
    const auto broadcast = Mp3Stream(boundlessTag + Repeat(Layer3Frame, (17 << 20) / 384));
    broadcast->knowsSize = false;
    const auto described = Extract(broadcast.Get());
    EXPECT_VALUES(MainOf(described), {{"ContainerFormat", "MP3"}, {"Duration", Absent}});
    EXPECT_LT(broadcast->bytesRead, 1'000'000u);
}

TEST(MpegAudio, SurvivesDamage) {
    for (const wchar_t* name : {L"constant.mp3", L"silent-start.mp3", L"layer2.mp2", L"adts.aac"}) {
        ExtractDamagedCopies(Fixture(name), name, 60);
    }
}

}  // namespace
}  // namespace kvds::test
