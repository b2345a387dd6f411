/*
 * Checks reading CD-Text through the disc manager library, from a disc that StandInDrive describes
 * to it. A test first inserts a disc and then calls Read, which opens drive X and returns the
 * text, or null where there is nothing to give.
 */
#include "disc/ReadCdText.h"

#include <gtest/gtest.h>

#include <clocale>

#include "disc/StandInDrive.h"
#include "foundation/com/Handles.h"

namespace kvds::test {
namespace {

class AudioCd : public testing::Test {
protected:
    AudioCd() {
        text.AddTrack("Overture", "The Orchestra");
        text.AddTrack("Finale", "The Choir");
    }

    std::unique_ptr<CCdText> Read() {
        const UniqueDiscManager manager = CreateDiscManager(library.get());
        // Without a library there may be no manager to open a drive on; the null is still passed
        // on, so that ReadCdText has to cope with it.
        if (manager) OpenDrive(*manager, 'X');
        return ReadCdText(manager.get());
    }

    UniqueModule library{LoadLibraryA(DiscManagerFileName())};
    StandInDrive drive{'X'};
    CCdText text;
};

TEST_F(AudioCd, GivesItsTextAndLeavesTheLocaleAlone) {
    drive.InsertAudioCd(text);
    // A later setlocale call may overwrite the string that this one returns, so the name is copied
    // before reading.
    const std::string locale = std::setlocale(LC_ALL, "German");
    const std::unique_ptr<CCdText> read = Read();
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");

    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTrackTitle(0), "Overture");
    EXPECT_EQ(read->GetTrackPerformer(1), "The Choir");
}

TEST_F(AudioCd, GivesTheEnglishBlockOfABilingualDiscWhereTextsAreNotJapanese) {
    constexpr UINT ShiftJis = 932;
    if (GetACP() == ShiftJis) GTEST_SKIP() << "this system writes Japanese";

    // Every system has the code page now, so that alone does not make the Japanese block readable.
    ASSERT_TRUE(IsValidCodePage(ShiftJis));
    text.SetOptions({CdTextEnglish, 0, true});
    drive.InsertAudioCd(text);
    const std::unique_ptr<CCdText> read = Read();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetAlbumTitle(), "Title CD Text in Japanese only");
}

TEST_F(AudioCd, MustBeginWithAudioOrOneDataTrack) {
    // The numbers after a track's kind are its start and its length, so the first case has data in
    // sectors 0 to 8 and audio from 9.
    const std::pair<const char*, bool> cases[] = {
        {"track data 0 9\n track audio 9 9", true},
        {"track data 0 9\n track data 9 9\n track audio 18 9", false},
        {"track data 0 9", false},
        {"first-track 2\n track audio 0 9", false},
    };
    for (const auto& [tracks, read] : cases) {
        drive.InsertAudioCd(text, tracks);
        EXPECT_EQ(Read() != nullptr, read) << tracks;
    }
}

TEST_F(AudioCd, GivesNothingWithoutADiscTextOrManager) {
    EXPECT_EQ(Read(), nullptr);
    drive.InsertDescribed("track audio 0 9");
    EXPECT_EQ(Read(), nullptr);
    library.reset();
    EXPECT_EQ(Read(), nullptr);
}

}  // namespace
}  // namespace kvds::test
