#include "disc/StandInDrive.h"
#include "support/MetaData.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

using namespace std::string_literals;

class CddaReader : public testing::Test {
protected:
    static constexpr std::size_t TrackNumberAt = 22;

    CddaReader() {
        CCdText text;
        text.AddTrack("Overture", "");
        text.AddTrack("Caf\xE9", "The Choir");
        drive.InsertAudioCd(text);
    }

    ComPtr<IKVCFMetaData> Read(const wchar_t* path = L"x:\\Track02.cda") {
        return Extract(Make<TestStream>(file, path).Get(), L"audio/x-cda");
    }

    StandInDrive drive{'X'};
    /// Track 2, of 3 minutes, 41 seconds and 30 frames.
    Bytes file = ToBytes("RIFF\x24\0\0\0CDDAfmt \x18\0\0\0\1\0\2\0"s + std::string(16, '\7') + "\x1E\x29\3\0"s);
};

TEST_F(CddaReader, DescribesTheTrackWithItsCdText) {
    const auto track = Read();
    const CPropertyHelper main = MainOf(track);
    EXPECT_EQ(main.GetString(Key::ContainerFormat), L"CDDA");
    EXPECT_EQ(main.GetLong(Key::TrackNumber), 2);
    EXPECT_EQ(main.GetLong(Key::Duration), 221);
    EXPECT_EQ(main.GetString(Key::Title), L"Café");
    EXPECT_EQ(main.GetString(Key::Creator), L"The Choir");

    ASSERT_EQ(StreamCountOf(track), 1);
    EXPECT_EQ(StreamOf(track, 0).GetString(Key::StreamType), L"AUDIO");
    EXPECT_EQ(StreamOf(track, 0).GetString(Key::StreamFormat), L"LPCM");
    EXPECT_TRUE(StreamOf(track, 0).Has(Key::OriginalStreamNumber));
}

TEST_F(CddaReader, LeavesOutTheTextsThatTheDiscLacks) {
    for (const std::uint8_t number : {0, 1, 3}) {
        file[TrackNumberAt] = number;
        const CPropertyHelper main = MainOf(Read());
        EXPECT_EQ(main.Has(Key::Title), number == 1) << +number;
        EXPECT_FALSE(main.Has(Key::Creator)) << +number;
    }
}

TEST_F(CddaReader, AsksOnlyTheDriveThatTheFileIsOn) {
    for (const wchar_t* path : {L"Y:\\Track02.cda", L"\\\\x\\cd\\Track02.cda", L"http://x/Track02.cda", L""}) {
        const CPropertyHelper main = MainOf(Read(path));
        EXPECT_EQ(main.GetLong(Key::TrackNumber), 2) << path;
        EXPECT_FALSE(main.Has(Key::Title)) << path;
    }
}

TEST_F(CddaReader, GivesOnlyTheFormatOfAMalformedFile) {
    std::vector<Bytes> malformed = {{file.begin(), file.end() - 1}};
    for (const std::size_t sizeOrVersionAt : {4, 16, 20}) ++malformed.emplace_back(file)[sizeOrVersionAt];

    for (const Bytes& bytes : malformed) {
        file = bytes;
        const CPropertyHelper main = MainOf(Read());
        EXPECT_EQ(main.GetString(Key::ContainerFormat), L"CDDA");
        EXPECT_FALSE(main.Has(Key::TrackNumber) || main.Has(Key::Duration) || main.Has(Key::Title));
    }
}

}  // namespace
}  // namespace kvds::test
