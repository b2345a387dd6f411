// The readers of the MP4 family, AVI, Ogg, WAV, AIFF, AC-3 and AAC.

#include <sstream>

#include "foundation/text/Text.h"
#include "mp4/BoxBuilder.h"
#include "support/Extraction.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

Data Fixture(const std::string& name) {
    const Bytes bytes = ReadBytes(FixturePath(L"containers\\" + FromUtf8(name)));
    return {bytes.begin(), bytes.end()};
}

ComPtr<IKVCFMetaData> ExtractAs(const wchar_t* mimeType, const Data& content) {
    return Extract(Make<TestStream>(ToBytes(content)).Get(), mimeType);
}

Data Patched(Data content, std::size_t position, const Data& replacement) {
    return content.replace(position, replacement.size(), replacement);
}

/// Each stream as "TYPE FORMAT", with commas between.
std::string StreamsOf(const ComPtr<IKVCFMetaData>& metaData) {
    std::string text;
    for (long i = 0; i < StreamCountOf(metaData); ++i) {
        Values values = ValuesOf(StreamOf(metaData, i));
        text += (i > 0 ? ", " : "") + values["StreamType"] + ' ' + values["StreamFormat"];
    }
    return text;
}

/// A file of 6 GB: its head, then the same bytes over and over.
class HugeStream final : public StreamObject<> {
public:
    HugeStream(Data head, Data filler) : head_(std::move(head)), filler_(std::move(filler)) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override {
        if ((bytesRead += count) > 2 * ReadLimit) return E_ABORT;
        for (*read = 0; *read < count && position_ < Size; ++*read, ++position_) {
            const bool inHead = position_ < head_.size();
            static_cast<char*>(buffer)[*read] =
                inHead ? head_[position_] : filler_[(position_ - head_.size()) % filler_.size()];
        }
        return S_OK;
    }

    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        position_ = move.QuadPart + (origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? position_ : Size);
        if (position) position->QuadPart = position_;
        return S_OK;
    }

    STDMETHODIMP Stat(STATSTG* status, DWORD) override {
        *status = {};
        status->cbSize.QuadPart = Size;
        return S_OK;
    }

    static constexpr std::uint64_t ReadLimit = 4 << 20;
    std::uint64_t bytesRead = 0;

private:
    static constexpr std::uint64_t Size = 6'000'000'000;

    const Data head_;
    const Data filler_;
    std::uint64_t position_ = 0;
};

ComPtr<IKVCFMetaData> ExtractHuge(const Data& head, const Data& filler) {
    const auto stream = Make<HugeStream>(head, filler);
    auto metaData = Extract(stream.Get());
    EXPECT_LE(stream->bytesRead, HugeStream::ReadLimit);
    return metaData;
}

// Files that ffmpeg made

constexpr struct {
    const char* name;
    const char* mimeType;
    const char* container;
    const char* streams;
} EncodedFiles[] = {
    {"film.mp4", "video/mp4", "MPEG4", "VIDEO MPEG4_P2, AUDIO MPEG4_ALS"},
    {"avc.mp4", "video/mp4", "MPEG4", "VIDEO UNKNOWN, AUDIO MPEG4_ALS"},
    {"fragments.mp4", "video/mp4", "MPEG4", "VIDEO MPEG4_P2, AUDIO MPEG4_ALS"},
    {"song.m4a", "audio/mp4", "MPEG4", "AUDIO MPEG4_ALS"},
    {"film.mov", "video/mp4", "MPEG4", "VIDEO MPEG4_P2, AUDIO MPEG4_ALS"},
    {"phone.3gp", "video/3gpp", "3GPP", "VIDEO UNKNOWN, AUDIO MPEG4_ALS"},
    {"film.avi", "video/avi", "AVI", "VIDEO XVID, AUDIO MPEG"},
    {"surround.avi", "video/avi", "AVI", "VIDEO MJPEG, AUDIO PCM"},
    {"song.ogg", "application/ogg", "OGG", "AUDIO VORBIS"},
    {"film.ogg", "application/ogg", "OGG", "VIDEO THEORA, AUDIO VORBIS"},
    {"opus.ogg", "application/ogg", "OGG", ""},
    {"flac.ogg", "application/ogg", "OGG", ""},
    {"speex.ogg", "application/ogg", "OGG", ""},
    {"song.wav", "audio/wav", "WAVE", "AUDIO PCM"},
    {"piped.wav", "audio/wav", "WAVE", "AUDIO PCM"},
    {"tagged.wav", "audio/wav", "WAVE", "AUDIO PCM"},
    {"song.aiff", "audio/aiff", "AIFF", "AUDIO UNKNOWN"},
    {"song.ac3", "audio/x-ac3", "AC3", "AUDIO AC3"},
    {"song.aac", "audio/x-aac", "AAC_ADTS", "AUDIO AAC"},
};

/// What ffprobe found, by stream; -1 is the main section.
std::map<long, Values> Probed(const std::string& name) {
    std::map<long, Values> sections;
    std::istringstream lines(Fixture(name + ".probe"));
    long section = 0;
    for (std::string key, value; lines >> section >> key >> value;) sections[section][key] = value;
    return sections;
}

TEST(ContainerReaders, AgreeWithFfprobe) {
    for (const auto& [name, mimeType, container, streams] : EncodedFiles) {
        SCOPED_TRACE(name);
        const auto stream = Make<TestStream>(ToBytes(Fixture(name)), L"C:\\media\\" + FromUtf8(name));
        // Asked for so little, the MPEG audio reader leaves ADTS to the AAC reader.
        const auto file = ExtractKeys(stream.Get(), {Key::Title, Key::NumberOfAudioStreams});
        EXPECT_VALUES(MainOf(file), {{"MimeType", mimeType}, {"ContainerFormat", container}});
        ASSERT_EQ(StreamsOf(file), streams);
        ASSERT_FALSE(Probed(name).empty());
        for (const auto& [section, values] : Probed(name)) {
            EXPECT_VALUES(section < 0 ? MainOf(file) : StreamOf(file, section), values);
        }
    }
}

TEST(ContainerReaders, SurviveCutAndMutatedFiles) {
    for (const auto& file : EncodedFiles) ExtractDamagedCopies(ToBytes(Fixture(file.name)), FromUtf8(file.name), 30);
}

TEST(ContainerReaders, LetGoOfAStreamThatFailsOnTheWay) {
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    for (const char* name : {"phone.3gp", "film.avi", "song.ogg", "song.wav", "song.aiff", "song.ac3"}) {
        const auto stream = Make<TestStream>(ToBytes(Fixture(name)), L"C:\\media\\" + FromUtf8(name));
        const auto callsMade = [&](int failing) {
            int calls = 0;
            stream->before = [&](TestStream::Call) { return calls++ == failing ? STG_E_READFAULT : S_OK; };
            registry->ExtractFromStream(nullptr, stream.Get(), CreateMetaData().Get());
            return calls;
        };
        for (int failing = callsMade(-1) - 1; failing >= 0; failing -= 1 + failing / 20) callsMade(failing);
        stream->AddRef();
        EXPECT_EQ(stream->Release(), 1u) << name;
    }
}

TEST(ContainerReaders, ReadLittleOfAFileOfGigabytes) {
    for (const auto& file : EncodedFiles) {
        SCOPED_TRACE(file.name);
        const Data content = Fixture(file.name);
        // Media data, for the MP4 family; the others take what follows their headers for more of the same.
        const bool boxes = content.substr(4, 4) == "ftyp";
        EXPECT_EQ(StreamsOf(ExtractHuge(boxes ? content + U32(0) + "mdat" : content, content)), file.streams);
    }
}

TEST(ContainerReaders, EstimateTheDurationOfGigabytesOfFramesFromTheFirst) {
    const auto frame = [](std::uint32_t size) {  // 1024 samples at 48000 Hz
        return "\xFF\xF1\x4C\x80" + U8(size >> 3) + U8(size << 5 | 0x1F) + "\xFC" + Zeros(size - 7);
    };
    const Data frames = frame(400) + frame(600);
    EXPECT_NEAR(MainOf(ExtractHuge(frames, frames)).GetLong(Key::Duration), 6e9 / 500 * 1024 / 48000, 50);
}

// The MP4 family

TrackSpec VideoTrack(char objectType) {
    const Data descriptor = EsDescriptor("DSI", Zeros(3) + Words({9000, 7000}));
    return {.id = 7,
            .handler = "vide",
            .entries = VisualEntry("mp4v", Patched(descriptor, descriptor.find("\x40\x15"), {objectType}))};
}

TEST(Mp4Reader, PutsVideoFirstAndRoundsTheDuration) {
    const Data tracks = TrackSpec{}.Build() + VideoTrack('\xF1').Build();
    const auto film = ExtractAs(L"video/mp4", Box("moov", MovieHeader(600, 36300) + tracks));
    EXPECT_EQ(StreamsOf(film), "VIDEO MPEG4_H264, AUDIO MPEG4_ALS");
    EXPECT_VALUES(MainOf(film), {{"Duration", "61"}});
    EXPECT_VALUES(StreamOf(film, 0), {{"OriginalStreamNumber", "7"}, {"BitRate", "7000"}, {"MaxBitRate", "9000"}});

    for (const Data& header : {MovieHeader(0, 5), MovieHeader(1, 0xFFFFFFFF)}) {
        EXPECT_VALUES(MainOf(ExtractAs(L"video/mp4", Box("moov", header + tracks))),
                      {{"ContainerFormat", "MPEG4"}, {"Duration", Absent}});
    }
    EXPECT_VALUES(MainOf(ExtractAs(L"video/mp4", "no movie at all")),
                  {{"ContainerFormat", Absent}, {"MimeType", "video/mp4"}});
}

TEST(Mp4Reader, CorrectsTheTypeAndTellsTheAudioProfile) {
    constexpr char Music[] = "object.item.audioItem.musicTrack";
    constexpr char Cinema[] = "object.item.videoItem.movie";
    const Data audio = TrackSpec{}.Build();
    const Data chapters = Box("udta", ChapterList({"One"}));
    const auto branded = [](const Data& brand) { return Box("ftyp", brand + U32(0)); };
    const struct {
        const wchar_t* mimeType;
        Data content;
        Values expected;
    } cases[] = {
        {L"Video/MP4", Film(audio), {{"MimeType", "audio/MP4"}, {"UPnPMediaClass", Music}}},
        {L"audio/quicktime",
         Film(VideoTrack(' ').Build() + audio),
         {{"MimeType", "video/quicktime"},
          {"UPnPMediaClass", Cinema},
          {"ContainerFormat", "MOV"},
          {"KevaDigitalAudioProfile", Absent}}},
        {L"audio/mp4", branded("qzam") + Movie(audio), {{"KevaDigitalAudioProfile", "mobile"}}},
        {L"audio/mp4", branded("qzas") + Movie(audio + chapters), {{"KevaDigitalAudioProfile", "standard"}}},
        {L"audio/mp4", branded("qzaa") + Movie(audio), {{"KevaDigitalAudioProfile", "audiophile"}}},
        {L"audio/mp4", Movie(audio + chapters), {{"KevaDigitalAudioProfile", "undefined"}}},
        {L"audio/mp4", branded("M4A ") + Movie(audio), {{"KevaDigitalAudioProfile", Absent}}},
        {L"audio/mp4", Film(audio + TrackSpec{.id = 2}.Build()), {{"KevaDigitalAudioProfile", Absent}}},
        {L"audio/basic", Film(audio), {{"ContainerFormat", Absent}}},
    };
    for (const auto& [mimeType, content, expected] : cases)
        EXPECT_VALUES(MainOf(ExtractAs(mimeType, content)), expected);
}

TEST(Mp4Reader, GivesNoTypeToAFileWhoseTracksItCannotRead) {
    // The content sniffer offers both video/mp4 and audio/mp4; only a track can tell which one the file is.
    const auto unsized = Make<TestStream>(ToBytes(Film(TrackSpec{}.Build())));
    unsized->knowsSize = false;
    const std::pair<ComPtr<IKVCFMetaData>, Values> cases[] = {
        {ExtractAs(L"audio/mp4", Movie("")), {{"ContainerFormat", "MPEG4"}, {"Duration", "3"}}},
        {ExtractAs(L"video/mp4", Box("mdat", Zeros(100)) + Box("free")), {{"ContainerFormat", "MPEG4"}}},
        {ExtractAs(L"video/quicktime", Movie("")), {{"ContainerFormat", "MOV"}}},
        {Extract(unsized.Get(), L"audio/mp4"), {{"ContainerFormat", Absent}}},
    };
    for (auto [metaData, expected] : cases) {
        expected.insert({{"MimeType", Absent}, {"UPnPMediaClass", "object.item"}});
        EXPECT_VALUES(MainOf(metaData), expected);
        EXPECT_EQ(StreamsOf(metaData), "");
    }
}

// AVI

Data StreamList(const Data& typeAndHandler, const Data& format, const Data& before = {}) {
    return Chunk("LIST", "strl" + before + Chunk("strh", typeAndHandler + Zeros(48)) + format);
}

/// Of 1500 frames.
Data Avi(const Data& lists, std::uint32_t frameTime = 40'000, std::uint32_t width = 640) {
    const Data main = Chunk("avih", Dwords({frameTime, 0, 0, 0x10, 1500, 0, 0, 0, width, 480, 0, 0, 0, 0}));
    return Chunk("RIFF", "AVI " + Chunk("LIST", "hdrl" + main + lists));
}

const Data EmptyFormat = Chunk("strf", "");

TEST(AviReader, OrdersStreamsByKindAndHonoursPadBytes) {
    const Data lists = StreamList("txts    ", EmptyFormat) + StreamList("mids    ", EmptyFormat) +
                       StreamList("auds    ", Chunk("strf", Dwords({0x2000 | 6 << 16}) + "x"), Chunk("strn", "odd")) +
                       StreamList("vidsXVID", Chunk("strn", "no format")) + Chunk("JUNK", "odd") +
                       StreamList("vidsDX50", Chunk("strf", Zeros(1064))) + StreamList("iavsdvhd", EmptyFormat);
    const auto film = ExtractAs(L"video/divx", Avi(lists));
    ASSERT_EQ(StreamsOf(film), "VIDEO DIVX, AUDIO AC3, TEXT , AUDIO MIDI");
    EXPECT_VALUES(MainOf(film), {{"ContainerFormat", "AVI"}, {"Duration", "60"}});
    EXPECT_VALUES(StreamOf(film, 0), {{"OriginalStreamNumber", "3"}, {"Resolution", "640x480"}, {"FrameRate", "25"}});
    EXPECT_VALUES(StreamOf(film, 1), {{"OriginalStreamNumber", "2"}, {"NumberOfChannels", "6"}});
}

TEST(AviReader, LeavesOutWhatAZeroWouldMakeUp) {
    const auto film =
        ExtractAs(L"video/avi", Avi(StreamList("vidsXVID", EmptyFormat) + StreamList("iavsdvsd", EmptyFormat), 0, 0));
    ASSERT_EQ(StreamsOf(film), "VIDEO XVID, VIDEO DVSD");
    EXPECT_VALUES(StreamOf(film, 0), {{"FrameRate", Absent}, {"Resolution", "0x480"}});
    EXPECT_VALUES(StreamOf(film, 1), {{"FrameRate", Absent}, {"Resolution", Absent}});
}

TEST(AviReader, CountsTheFramesBeyondTheFirstGigabyteAndTrustsNoSize) {
    const Data film =
        Avi(StreamList("vidsXVID", EmptyFormat) + Chunk("LIST", "odml" + Chunk("dmlh", Dwords({90'000}))));
    const std::size_t listSize = film.find("hdrl") - 4;
    EXPECT_VALUES(MainOf(ExtractHuge(Patched(film, listSize, U32(0xFFFFFFFF)), Chunk("JUNK", ""))),
                  {{"Duration", "3600"}, {"NumberOfVideoStreams", "1"}});

    // Added to its position in 32 bits, this size would lead back to the chunk itself.
    const Data circle = StreamList("vidsXVID", EmptyFormat, "JUNK" + Dwords({-8}));
    EXPECT_EQ(StreamsOf(ExtractAs(L"video/avi", Avi(circle + StreamList("mids    ", EmptyFormat)))), "AUDIO MIDI");
}

TEST(AviReader, LeavesAHeaderListItDoesNotKnowToTheMp4Reader) {
    const Data film = Fixture("film.avi");
    const Data shifted = Chunk("RIFF", "AVI " + Chunk("JUNK", "") + film.substr(12));
    const auto metaData = ExtractAs(L"video/avi", shifted);
    EXPECT_VALUES(MainOf(metaData), {{"ContainerFormat", "AVI"}, {"Duration", "3"}, {"NumberOfAudioStreams", "1"}});
    EXPECT_VALUES(StreamOf(metaData, 0), {{"Resolution", "176x144"}, {"OriginalStreamNumber", "1"}});
}

// Ogg

enum PageFlags { Plain = 0, Continued = 1, Begins = 2 };

Data Page(std::uint32_t serial, PageFlags flags, const Data& data, bool packetEnds = true) {
    const Data segments = Data(data.size() / 255, '\xFF') + (packetEnds ? U8(data.size() % 255) : "");
    return "OggS" + U8(0) + U8(flags) + Zeros(8) + Dwords({serial, 0, 0}) + U8(segments.size()) + segments + data;
}

/// A packet over pages of so many segments, with other bytes after each but the last.
Data Pages(std::uint32_t serial, const Data& packet, std::size_t segments, const Data& between = {}) {
    Data pages;
    const std::size_t size = segments * 255;
    for (std::size_t at = 0;; at += size) {
        const bool last = packet.size() - at < size;
        pages += Page(serial, at > 0 ? Continued : Plain, packet.substr(at, size), last);
        if (last) return pages;
        pages += between;
    }
}

Data VorbisStart(std::uint32_t serial) {
    return Page(serial, Begins, "\1vorbis" + Zeros(4) + U8(2) + Dwords({44100, -1, 128'000, 64'000}) + Zeros(2));
}

Data Comments(std::initializer_list<Data> comments) {
    const auto sized = [](const Data& text) { return Dwords({std::ssize(text)}) + text; };
    Data packet = "\3vorbis" + sized("TITLE=of the vendor") + Dwords({std::ssize(comments)});
    for (const Data& comment : comments) packet += sized(comment);
    return packet + U8(1);
}

TEST(OggReader, ReadsCommentsByTheirLengthsAcrossPages) {
    const Data remark(300, 'c');
    const Data comments =
        Comments({"Artist=Band", "comment=" + remark, "ALBUMARTIST=Various", "TRACKNUMBER=07",
                  "LYRICS=" + Data(600, 'l') + "GENRE=Rock", "", "TITLE=a=b", "TITLE=", "album=Last"});
    const Data foreign = Page(9, Plain, Comments({"ALBUM=of another stream"}));
    const auto song =
        ExtractAs(L"Audio/Ogg", VorbisStart(5) + Page(9, Begins, "fishead") + Pages(5, comments, 1, foreign));
    EXPECT_VALUES(MainOf(song), {{"Creator", "Band"},
                                 {"Comment", remark},
                                 {"TrackNumber", "7"},
                                 {"Genre", Absent},
                                 {"Title", "a=b"},
                                 {"Album", "Last"},
                                 {"UPnPMediaClass", "object.item.audioItem"}});
    ASSERT_EQ(StreamsOf(song), "AUDIO VORBIS");
    EXPECT_VALUES(StreamOf(song, 0), {{"OriginalStreamNumber", "5"}, {"MinBitRate", "64000"}, {"MaxBitRate", Absent}});
}

TEST(OggReader, SkipsACoverPictureAndGivesUpOnCommentsWithoutEnd) {
    const Data comments =
        Comments({"METADATA_BLOCK_PICTURE=" + Data(5'000'000, 'p'), "COMMENT=" + Data(5'000'000, 'c'), "TITLE=Song"});
    EXPECT_VALUES(MainOf(ExtractHuge(VorbisStart(1) + Pages(1, comments, 255), "audio")),
                  {{"Title", "Song"}, {"Comment", Absent}});

    const Data start = Patched(Comments({"TITLE=Song"}), 30, U32(0xFFFFFFFF)).substr(0, 48);
    const Data endless = VorbisStart(1) + Page(1, Plain, start + Zeros(255 - start.size()), false);
    EXPECT_VALUES(MainOf(ExtractHuge(endless, Page(1, Continued, Zeros(255 * 255), false))), {{"Title", "Song"}});
    ExtractHuge(VorbisStart(1), Page(2, Plain, "another stream"));
}

TEST(OggReader, KeepsWhatCameBeforeACut) {
    const Data starts = Page(1, Begins, "\1video") + Page(2, Begins, "\1audio") + Page(3, Begins, "\x80theora, short");
    const Data whole = starts + Page(1, Plain, Comments({"ARTIST=Band", "TITLE=Half of it"}));
    const auto cutInComments = ExtractAs(L"video/ogg", whole.substr(0, whole.size() - 5));
    EXPECT_EQ(StreamsOf(cutInComments), "VIDEO UNKNOWN, AUDIO UNKNOWN");
    EXPECT_VALUES(MainOf(cutInComments),
                  {{"UPnPMediaClass", "object.item.videoItem"}, {"Creator", "Band"}, {"Title", Absent}});

    const auto cutInStarts = ExtractAs(L"video/ogg", starts.substr(0, starts.find("audio")));
    EXPECT_EQ(StreamsOf(cutInStarts), "VIDEO UNKNOWN");
    EXPECT_VALUES(MainOf(cutInStarts), {{"UPnPMediaClass", "object.item"}});
}

// WAV, AIFF and AC-3

TEST(HeaderReaders, WriteOnlyWhatADamagedHeaderStillTells) {
    const Data wav = Fixture("song.wav");
    const Data aiff = Fixture("song.aiff");
    const Data ac3 = Fixture("song.ac3");
    const Values nothing = {{"SamplingRate", Absent}, {"NumberOfChannels", Absent}, {"OriginalStreamNumber", "0"}};
    const struct {
        const char* what;
        const wchar_t* mimeType;
        Data content;
        Values audio;
    } cases[] = {
        {"format not first", L"audio/wav", Patched(wav, 12, "LIST"), nothing},
        {"no bytes per second", L"audio/wav", Patched(wav, 28, Zeros(4)), nothing},
        {"cut", L"audio/wav", wav.substr(0, 37), nothing},
        // At a byte a second, with a chunk said to go past the end where the data chunk stood, so that the RIFF size
        // counts.
        {"duration beyond a Long",
         L"audio/wav",
         Patched(Patched(Patched(Patched(wav, 28, Dwords({1})), 7, "\x80"), 36, "junk"), 43, "\x80"),
         {}},
        {"compressed AIFF", L"audio/aiff", Patched(aiff, 8, "AIFC"), nothing},
        {"rate of zero", L"audio/aiff", Patched(aiff, 28, Zeros(10)), {{"SamplingRate", "0"}}},
        {"rate beyond measure", L"audio/aiff", Patched(aiff, 28, U16(0x7FFF)), {{"SamplingRate", "0"}}},
        {"no sync word", L"audio/x-ac3", wav, nothing},
        {"frame size code 38", L"audio/x-ac3", Patched(ac3, 4, U8(38)), {{"BitRate", Absent}}},
        {"reserved rate",
         L"audio/x-ac3",
         Patched(ac3, 4, U8(0xC0 | 37)),
         {{"BitRate", "640000"}, {"SamplingRate", Absent}}},
    };
    for (const auto& [what, mimeType, content, audio] : cases) {
        SCOPED_TRACE(what);
        const auto file = ExtractAs(mimeType, content);
        EXPECT_TRUE(MainOf(file).Has(Key::ContainerFormat));
        EXPECT_VALUES(MainOf(file), {{"Duration", Absent}, {"NumberOfAudioStreams", "1"}});
        EXPECT_VALUES(StreamOf(file, 0), audio);
    }
    EXPECT_VALUES(MainOf(ExtractAs(L"Audio/WAV", wav)), {{"MimeType", "audio/wav"}});
}

TEST(WavReader, TimesTheDataChunkAlone) {
    // 32,000 bytes a second, 83,200 bytes of sound.
    const Data wav = Fixture("song.wav");
    const std::size_t sound = wav.find("data");
    ASSERT_EQ(sound, 36u);
    const Data format = wav.substr(12, sound - 12);
    const auto riff = [](const Data& chunks) { return Chunk("RIFF", "WAVE" + chunks); };
    const Data art = Chunk("id3 ", Data(64000, 'p'));
    const struct {
        const char* what;
        Data content;
        const char* duration;
    } cases[] = {
        {"after a chunk of odd size", riff(format + Chunk("junk", Data(32001, 'j')) + wav.substr(sound)), "2"},
        {"no sound", riff(format + art), "2"},
        // A file cut short still says how long it was, as one read over a connection that breaks off does.
        {"cut short", wav.substr(0, sound + 8 + 32000), "2"},
        // A writer that cannot seek back leaves all ones in its sizes, and the sound runs to the end of the file.
        {"written to a pipe", Patched(Patched(wav, 4, U32(0xFFFFFFFF)), sound + 4, U32(0xFFFFFFFF)).substr(0, 50000),
         "1"},
    };
    for (const auto& [what, content, duration] : cases) {
        SCOPED_TRACE(what);
        EXPECT_VALUES(MainOf(ExtractAs(L"audio/wav", content)), {{"Duration", duration}});
    }

    // Empty chunks as far as the file goes, and no sound among them.
    EXPECT_EQ(StreamsOf(ExtractHuge(riff(format), Chunk("JUNK", ""))), "AUDIO PCM");
}

// AAC

/// Packs binary digits. A "|" fills up the byte; anything else is for the eye.
Data Bits(std::string_view digits) {
    Data bytes;
    int used = 0;
    for (const char digit : digits) {
        if (digit == '|') used = 0;
        if (digit != '0' && digit != '1') continue;
        if (used % 8 == 0) bytes += '\0';
        bytes.back() |= (digit - '0') << (7 - used++ % 8);
    }
    return bytes;
}

TEST(AacReader, ReadsEveryProgramOfAnAdifHeader) {
    // Tag, type, rate; counts of front, side, back, low-frequency, data and coupling elements; mixdowns; the elements.
    const Data stereo = "0000 01 0100  0001 0000 0000 00 000 0000  0 0 0  10000 |";
    const Data surround =
        "0000 01 0011  0010 0000 0001 01 001 0001  11111 11111 1111  00000 10000 10000 1111 1111 11111 |";
    const Data noComment = "00000000";
    const Data fullness(20, '1');
    const Data constant = "ADIF" + Bits("1" + Data(72, '1') + "00 0 00000011111010000000000 0001" + fullness +
                                        surround + "00000001 11111111" + fullness + stereo + noComment);

    const auto both = Extract(ToBytes(constant), L"programs.aac");
    EXPECT_VALUES(MainOf(both), {{"ContainerFormat", "AAC_ADIF"}, {"BitRate", "128000"}});
    ASSERT_EQ(StreamsOf(both), "AUDIO AAC, AUDIO AAC");
    EXPECT_VALUES(StreamOf(both, 0), {{"SamplingRate", "48000"}, {"NumberOfChannels", "6"}});
    EXPECT_VALUES(StreamOf(both, 1),
                  {{"SamplingRate", "44100"}, {"NumberOfChannels", "2"}, {"OriginalStreamNumber", "1"}});
    EXPECT_EQ(StreamsOf(ExtractAs(L"audio/x-aac", constant.substr(0, constant.size() - 3))), "AUDIO AAC");
    ExtractDamagedCopies(ToBytes(constant), L"programs.aac");

    // What follows the header may look like frames by chance.
    const Data data = Fixture("song.aac").substr(0, 2000);
    const auto variable =
        ExtractAs(L"audio/x-aac", "ADIF" + Bits("0 00 1" + Data(23, '0') + "0000" + stereo + noComment) + data);
    EXPECT_VALUES(MainOf(variable), {{"ContainerFormat", "AAC_ADIF"}, {"BitRate", Absent}});
    EXPECT_VALUES(StreamOf(variable, 0), {{"SamplingRate", "44100"}, {"NumberOfChannels", "2"}});
    EXPECT_EQ(StreamsOf(ExtractHuge(constant, "raw data")), "AUDIO AAC, AUDIO AAC");
}

TEST(AacReader, BelievesTheFirstAdtsFrameOfTheFirst16KiB) {
    const auto extract = [](const Data& content) {
        return ExtractKeys(Make<TestStream>(ToBytes(content), L"C:\\media\\song.aac").Get(), {Key::Title});
    };
    const Data song = Fixture("song.aac");
    const Data monoAt48000 = Bits("111111111111 0 00 1  01 0011 0 001 0000 0000000000111 11111111111 00");
    EXPECT_VALUES(StreamOf(extract("noise" + monoAt48000 + song), 0),
                  {{"SamplingRate", "48000"}, {"NumberOfChannels", "1"}});
    EXPECT_VALUES(MainOf(extract(Zeros(16 << 10) + song)), {{"ContainerFormat", Absent}});
    ForEachDamagedCopy(ToBytes(song), [&](const Bytes& copy) { extract({copy.begin(), copy.end()}); });
}

}  // namespace
}  // namespace kvds::test
