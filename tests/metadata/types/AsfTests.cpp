/*
 * Builds ASF headers byte by byte, parses them and checks the properties that come out as text.
 * The builders nest: attributes and streams become objects, and objects go into a header, whose
 * counts and sizes can be made to lie. Parse hands such bytes, or a fixture's, to a fresh parser
 * through a test stream, and TextOf reads a property back. Two tests parse repeatedly with one
 * parser, since a new parse must not depend on the one before. The last test exercises the
 * property store by itself.
 */
#include "Contents.h"
#include "metadata/asf/AsfHeaderParser.h"

namespace kvds::test {
namespace {

constexpr wchar_t HeaderId[] = L"{75B22630-668E-11CF-A6D9-00AA0062CE6C}";
constexpr wchar_t StreamPropertiesId[] = L"{B7DC0791-A9B7-11CF-8EE6-00C00C205365}";
constexpr wchar_t DescriptionId[] = L"{75B22633-668E-11CF-A6D9-00AA0062CE6C}";
constexpr wchar_t ExtendedDescriptionId[] = L"{D2D0A440-E307-11D2-97F0-00A0C95EA850}";
constexpr wchar_t OtherId[] = L"{01234567-0000-0000-0000-000000000000}";

// The order yields the ASF type codes 0 to 5. The 16-bit base matters too, because BytesOf copies
// the enumerator into the file as it lies in memory.
enum AttributeType : std::uint16_t { String, ByteArray, Boolean, Dword, Qword, Word };

// For a string literal, sizeof takes in the final zero: L"Folk" gives 10 bytes, not 8. Integers
// come out little-endian, as ASF stores them.
Bytes BytesOf(const auto& value) {
    const auto* const first = reinterpret_cast<const std::uint8_t*>(&value);
    return Bytes(first, first + sizeof value);
}

Bytes WithSize(const Bytes& bytes) {
    return BytesOf(static_cast<std::uint16_t>(bytes.size())) + bytes;
}

// The 24 bytes are the GUID's 16 and the size field's 8, which an ASF object counts as its own. A
// given size replaces the true one and leaves the body as it is.
Bytes Object(const wchar_t* id, const Bytes& body, std::optional<std::uint64_t> size = {}) {
    GUID guid;
    ThrowIfFailed(IIDFromString(id, &guid));
    return BytesOf(guid) + BytesOf(size.value_or(24 + body.size())) + body;
}

// The count is not derived from the objects, so a caller with more than one must pass it.
Bytes Header(const Bytes& objects, std::uint32_t count = 1, std::uint8_t reserved2 = 2) {
    return Object(HeaderId, BytesOf(count) + Bytes{1, reserved2} + objects);
}

Bytes Attribute(const auto& name, AttributeType type, const auto& value) {
    return WithSize(BytesOf(name)) + BytesOf(type) + WithSize(BytesOf(value));
}

Bytes Attributes(const Bytes& attributes, std::uint16_t count = 1) {
    return Object(ExtendedDescriptionId, BytesOf(count) + attributes);
}

// The type and its zeros fill 48 bytes; the flags with the number take 2 and a reserved field 4,
// so the format begins at byte 54 of the body.
Bytes Stream(const GUID& type, std::uint16_t number, const Bytes& format = {}) {
    return Object(StreamPropertiesId, Resized(BytesOf(type), 48) + BytesOf(number) + Bytes(4) + format);
}

// The parser comes back even when a failure is expected, so that a test can look at what it kept.
ComPtr<IAsfHeaderParser> Parse(const Bytes& content, HRESULT expected = S_OK) {
    ComPtr<IAsfHeaderParser> parser;
    ThrowIfFailed(CreateAsfHeaderParser(&parser));
    EXPECT_HR(expected, parser->Parse(Make<TestStream>(content).Get()));
    return parser;
}

/// After a failure, what the sink holds then, in brackets.
std::wstring TextOf(const auto& object, REFGUID key) {
    CWideStringSink sink;
    // The preset text tells the outcomes apart: "untouched" is a success that wrote nothing,
    // "[untouched]" a failure that left the sink alone, and "[]" a failure that emptied it.
    sink.SetText(L"untouched");
    return SUCCEEDED(object->GetProperty(key, &sink)) ? std::wstring(sink.GetText()) : L'[' + sink.GetText() + L']';
}

ComPtr<IAsfStreamInfo> GetStream(const ComPtr<IAsfHeaderParser>& parser, long index) {
    ComPtr<IAsfStreamInfo> stream;
    ThrowIfFailed(parser->GetStream(index, &stream));
    return stream;
}

TEST(AsfHeader, GivesWhatAnEncoderAndATagEditorWrote) {
    const auto song = Parse(Fixture(L"song.wma"));
    // A key without a value empties the sink as it fails, whereas the number 0x0E leaves it alone.
    const std::pair<GUID, std::wstring> cases[] = {
        {AsfKey::PlayingTime, L"3"},      {AsfKey::MaxBitRate, L"64000"},
        {AsfKey::AudioStreamCount, L"1"}, {AsfKey::VideoStreamCount, L"0"},
        {AsfKey::Title, L"夜の歌"},       {AsfKey::Author, L"Ørsted"},
        {AsfKey::Copyright, L"None"},     {AsfKey::Description, L"A test"},
        {AsfKey::Rating, L"PG"},          {AsfKey::TrackNumber, L"7"},
        {AsfKey::Genre, L"Folk"},         {AsfKey::AlbumTitle, L"Dusk"},
        {AsfKey::Year, L"2006"},          {AsfKey::Composer, L"Lind"},
        {AsfKey::Director, L"[]"},        {AsfKey::ContentId, L"{00112233-4455-6677-8899-AABBCCDDEEFF}"},
        {AsfKey::CollectionId, L"[]"},    {MakeAsfKey(0x0E), L"[untouched]"},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(TextOf(song, key), text) << key.Data1;
}

TEST(AsfHeader, DescribesStreamsThatOutliveTheParser) {
    const Bytes film = Fixture(L"film.wmv");
    // The parser is a temporary that this statement releases, so the stream information must not
    // lean on it afterwards.
    const auto video = GetStream(Parse(film), 0);
    EXPECT_EQ(TextOf(video, AsfStreamKey::Type), L"BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
    EXPECT_EQ(TextOf(video, AsfStreamKey::Width) + L'x' + TextOf(video, AsfStreamKey::Height), L"176x144");
    EXPECT_EQ(TextOf(video, AsfStreamKey::Channels), L"untouched");

    const auto audio = GetStream(Parse(film), 1);
    EXPECT_EQ(TextOf(audio, AsfStreamKey::SamplingRate), L"22050");
    EXPECT_EQ(TextOf(audio, AsfStreamKey::Channels), L"1");
    EXPECT_EQ(TextOf(audio, AsfStreamKey::BitsPerSample), L"16");
    EXPECT_EQ(TextOf(audio, AsfStreamKey::BitRate), L"128000");
}

TEST(AsfHeader, KeepsTheLastStreamOfEachNumberInTheOrderOfTheNumbers) {
    // Four bytes have room for a width but not for a height, and from such a format not even the
    // width is taken.
    const Bytes halfAFormat = BytesOf(640);
    // The low seven bits hold the stream number, so 0x8002 is number 2 again with the top flag
    // set. The video therefore replaces the second audio stream, and numbers 2 and 9 remain at the
    // indexes 0 and 1.
    const auto parser = Parse(Header(Stream(AsfStreamType::Audio, 9) + Stream(AsfStreamType::Audio, 2) +
                                         Stream(AsfStreamType::Video, 0x8002, halfAFormat),
                                     3));
    long count = 0;
    EXPECT_OK(parser->GetStreamCount(&count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(TextOf(GetStream(parser, 0), AsfStreamKey::Type), GuidToWideString(AsfStreamType::Video));
    EXPECT_EQ(TextOf(GetStream(parser, 0), AsfStreamKey::Width), L"untouched");
    ComPtr<IAsfStreamInfo> stream;
    for (const long index : {-1, 2}) EXPECT_HR(E_FAIL, parser->GetStream(index, &stream));
}

TEST(AsfHeader, TakesThePrerollOffTheTimes) {
    // The play duration is one second longer than the send duration, both in units of 100 ns,
    // while the preroll is in milliseconds. For 300'000'000 ticks that makes 31 - 3 = 28 seconds
    // of playing and 30 - 3 = 27 of sending. The rate follows from the file size: 1'000'000 * 8 /
    // 27 = 296296 bits per second.
    const auto withDuration = [](std::uint64_t ticks) {
        const Bytes times = BytesOf(ticks + 10'000'000) + BytesOf(ticks) + BytesOf(std::uint64_t{3000});
        const Bytes body = Bytes(16) + BytesOf(std::uint64_t{1'000'000}) + Bytes(16) + times + Bytes(16);
        return Parse(Header(Object(L"{8CABDCA1-A947-11CF-8EE4-00C00C205365}", body)));
    };
    EXPECT_EQ(TextOf(withDuration(300'000'000), AsfKey::PlayingTime), L"28");
    EXPECT_EQ(TextOf(withDuration(300'000'000), AsfKey::SendingTime), L"27");
    EXPECT_EQ(TextOf(withDuration(300'000'000), AsfKey::AverageBitRate), L"296296");
    // Three seconds of sending less three of preroll leave zero, by which no rate can be divided.
    EXPECT_EQ(TextOf(withDuration(30'000'000), AsfKey::AverageBitRate), L"[-1]");
    EXPECT_EQ(TextOf(Parse(Header({}, 0)), AsfKey::PlayingTime), L"[-1]");
}

TEST(AsfHeader, TurnsAttributesOfEveryTypeIntoText) {
    const Bytes folk = Attribute(L"WM/Genre", String, L"Folk");
    // The later of two equal names wins, whatever its case, unless it is cut short: 28 bytes end
    // after two letters of "Jazz". A byte array, or a Qword of one byte, gives an empty text.
    // WM/Track counts from zero, so 4 becomes track 5, and the empty WM/TrackNumber does not stand
    // in its way.
    const std::tuple<Bytes, GUID, std::wstring> cases[] = {
        {folk + Attribute(L"wm/genre", String, L"Jazz"), AsfKey::Genre, L"Jazz"},
        {folk + Resized(Attribute(L"WM/Genre", String, L"Jazz"), 28), AsfKey::Genre, L"Folk"},
        {Attribute(L"WM/Genre", ByteArray, L"Jazz"), AsfKey::Genre, L""},
        {Attribute(L"WM/Year", Qword, std::uint64_t{0x100000001}), AsfKey::Year, L"4294967297"},
        {Attribute(L"WM/Year", Qword, 'x'), AsfKey::Year, L""},
        {Attribute(L"WM/Year", Word, std::uint16_t{65535}), AsfKey::Year, L"65535"},
        {Attribute(L"WM/Year", Boolean, TRUE), AsfKey::Year, L"1"},
        {Attribute(L"WM/TrackNumber", String, L"") + Attribute(L"WM/Track", Dword, 4), AsfKey::TrackNumber, L"5"},
    };
    // The count of 2 is too high for the cases with one attribute, and the parse must succeed all
    // the same.
    for (const auto& [attributes, key, text] : cases)
        EXPECT_EQ(TextOf(Parse(Header(Attributes(attributes, 2))), key), text);
}

TEST(AsfHeader, MarksRecordedTelevision) {
    const Bytes recording = Header(Attributes(Attribute(L"DVR FileVersion", Dword, 1)));
    EXPECT_VALUES(MainOf(Extract(recording, L"unnamed")), {{"MimeType", "video/x-ms-dvr"}});
}

TEST(AsfHeader, BelievesNoSizeOrCountAndKeepsWhatCameBefore) {
    const Bytes genre = Attributes(Attribute(L"WM/Genre", String, L"Folk"));
    // The genre object takes 60 bytes, so the backward size is 2^64 - 60; added to the position it
    // would wrap round to the genre and read it again without end. Ten bytes of 1 claim five texts
    // of 257 bytes each, and 53 bytes are one short of a stream's fixed part.
    const std::tuple<const char*, Bytes, HRESULT> cases[] = {
        {"an object of no size", Object(OtherId, {}, 0), S_OK},
        {"a size that leads backwards", Object(OtherId, {}, -std::uint64_t{genre.size()}), E_FAIL},
        {"gigabytes of attributes", Object(ExtendedDescriptionId, Bytes(9), 0x7FFFFFFF), E_FAIL},
        {"texts longer than their object", Object(DescriptionId, Bytes(10, 1)), E_FAIL},
        {"half a stream", Object(StreamPropertiesId, Bytes(53)), E_FAIL},
        {"fewer objects than counted", {}, E_FAIL},
    };
    for (const auto& [what, object, result] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(TextOf(Parse(Header(genre + object, UINT32_MAX), result), AsfKey::Genre), L"Folk");
    }

    // A rejected header must also clear what the previous parse found, hence the empty genre after
    // it.
    const auto parser = Parse(Header(genre));
    const auto other = Make<TestStream>(Header(genre, 1, 3));
    EXPECT_HR(E_FAIL, parser->Parse(other.Get()));
    EXPECT_EQ(TextOf(parser, AsfKey::Genre), L"[]");
    // An error of the stream itself reaches the caller unchanged instead of becoming E_FAIL.
    other->before = [](TestStream::Call call) { return call == TestStream::Call::Read ? E_ABORT : S_OK; };
    EXPECT_HR(E_ABORT, parser->Parse(other.Get()));
}

TEST(AsfHeader, GoesOnAfterAnExtensionWhoseContentIsAmiss) {
    const Bytes genre = Attributes(Attribute(L"WM/Genre", String, L"Folk"));
    for (const std::uint64_t innerSize : {0, 24, 1000}) {
        // The inner object really has 24 bytes, and the data size before it is wrong in each
        // round. The parser can still find the genre, because the extension's own outer size is
        // right.
        const Bytes content = Bytes(18) + BytesOf(UINT32_MAX) + Object(OtherId, {}, innerSize);
        const Bytes extension = Object(L"{5FBF03B5-A92E-11CF-8EE3-00C00C205365}", content);
        EXPECT_EQ(TextOf(Parse(Header(extension + genre, 2)), AsfKey::Genre), L"Folk") << innerSize;
    }
}

TEST(AsfHeader, SurvivesDamage) {
    // One parser serves all the copies, so leftovers of one damaged header would meet the next.
    const auto parser = Make<CAsfHeaderParser>();
    const auto read = [&](const Bytes& damaged) {
        EXPECT_THAT(parser->Parse(Make<TestStream>(damaged).Get()), testing::AnyOf(S_OK, E_FAIL));
        for (unsigned long number = 0; number <= AsfKey::Composer.Data1; ++number) TextOf(parser, MakeAsfKey(number));
        ComPtr<IAsfStreamInfo> stream;
        // The loop relies on GetStream failing for the first index past the end.
        for (long index = 0; SUCCEEDED(parser->GetStream(index, &stream));) ++index;
    };
    for (const wchar_t* name : {L"song.wma", L"film.wmv"}) ForEachDamagedCopy(Fixture(name), read, 200);
}

TEST(GuidPropertyStore, HoldsOneValueOfOneTypeForEachKey) {
    CGuidPropertyStore store;
    // The setters tell whether the key already had a value, of whatever type. A new value
    // displaces the old one together with its type, which is why GetLong fails below.
    EXPECT_FALSE(store.SetLong(AsfKey::Title, 7));
    EXPECT_TRUE(store.SetInt64(AsfKey::Title, INT64_MIN));
    long narrow = 0;
    std::int64_t wide = 0;
    EXPECT_HR(E_FAIL, store.GetLong(AsfKey::Title, &narrow));
    EXPECT_OK(store.GetInt64(AsfKey::Title, &wide));
    EXPECT_EQ(wide, INT64_MIN);

    CWideStringSink sink;
    EXPECT_TRUE(store.SetString(AsfKey::Title, L"Dusk"));
    EXPECT_OK(store.GetAsText(AsfKey::Title, &sink));
    EXPECT_EQ(sink.GetText(), L"Dusk");
    EXPECT_HR(E_FAIL, store.GetAsText(AsfKey::Author, &sink));
    EXPECT_TRUE(IsGuidLess(AsfStreamKey::Width, AsfStreamKey::Type));
}

}  // namespace
}  // namespace kvds::test
