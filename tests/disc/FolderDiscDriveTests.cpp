#include "disc/FolderDiscDrive.h"

#include <gtest/gtest.h>

#include "disc/Base/Sector.h"
#include "disc/DiscFolder.h"

namespace kvds::test {
namespace {

class FolderDiscDrive : public testing::Test {
protected:
    using Reads = std::vector<std::pair<std::uint32_t, std::string>>;

    static inline const std::string ReadFailed = std::to_string(DriveResult::ReadFailed);

    /// Each sector begins with the name of its file and its number there.
    void AddFile(const std::string& name, int sectors) {
        std::string content;
        for (int sector = 0; sector < sectors; ++sector) {
            content += name + ':' + std::to_string(sector);
            content.resize((sector + 1) * SectorSize);
        }
        folder.Write(WidenBytes(name), content);
    }

    /// What the sectors begin with, or the error.
    std::string Read(std::uint32_t first, std::uint32_t count = 1) {
        std::vector<char> buffer(count * SectorSize);
        if (const int error = drive.ReadSectors(first, buffer.data(), count)) return std::to_string(error);
        std::string texts = buffer.data();
        for (std::uint32_t i = 1; i < count; ++i) texts += std::string(" ") + &buffer[i * SectorSize];
        return texts;
    }

    void ExpectReads(const Reads& reads) {
        for (const auto& [sector, expected] : reads) EXPECT_EQ(Read(sector), expected) << sector;
    }

    DiscFolder folder;
    HRESULT result = E_FAIL;
    CFolderDiscDrive drive{folder.AnsiPath().c_str(), result};
};

class VideoFolder : public FolderDiscDrive {
protected:
    VideoFolder() {
        for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB",
                                 "VTS_01_2.VOB", "VTS_02_0.IFO", "VTS_02_1.VOB", "VTS_03_1.VOB"}) {
            AddFile(name, 4);
        }
        drive.SetContentFlags(DriveContent::DvdVideo);
        EXPECT_EQ(Read(0), "VIDEO_TS.IFO:0");
        drive.SetVideoManagerVobStart(10);
        drive.SetTitleSetStarts(std::array{1000u, 2000u, 3000u});
        drive.SetTitleSetVobStarts(1, 1020, 1100);
        drive.SetTitleSetVobStarts(3, 3010, 3010);
    }
};

TEST_F(VideoFolder, ServesEachSectorFromItsFile) {
    ExpectReads({{3, "VIDEO_TS.IFO:3"},
                 {12, "VIDEO_TS.VOB:2"},
                 {1001, "VTS_01_0.IFO:1"},
                 {2003, "VTS_02_0.IFO:3"},
                 {1022, "VTS_01_0.VOB:2"},
                 {1100, "VTS_01_1.VOB:0"},
                 {1104, "VTS_01_2.VOB:0"}});
    EXPECT_EQ(Read(1103, 2), "VTS_01_1.VOB:3 VTS_01_2.VOB:0");
}

TEST_F(VideoFolder, FailsAReadThatItCannotFill) {
    ExpectReads({{4, ReadFailed}, {1108, ReadFailed}, {3010, ReadFailed}});
    EXPECT_EQ(Read(3, 2), ReadFailed);
    EXPECT_EQ(Read(1107, 2), ReadFailed);
    EXPECT_EQ(drive.GetState(), DriveResult::ReadFailed);

    drive.SetContentFlags(0);
    EXPECT_EQ(Read(0), ReadFailed);
}

TEST_F(VideoFolder, GivesVobStartsOnlyToTheSetTheyAreFor) {
    EXPECT_EQ(Read(1100), "VTS_01_1.VOB:0");
    for (const int set : {2, 0, 4}) drive.SetTitleSetVobStarts(set, 2010, 2010);
    ExpectReads({{1100, "VTS_01_1.VOB:0"}, {2011, "VTS_02_1.VOB:1"}});
}

TEST_F(FolderDiscDrive, ServesDvdAudio) {
    for (const char* name : {"AUDIO_TS.IFO", "AUDIO_TS.VOB", "AUDIO_SV.IFO", "AUDIO_SV.VOB", "ATS_01_0.IFO",
                             "ATS_01_1.AOB", "ATS_02_0.IFO"}) {
        AddFile(name, 4);
    }
    drive.SetContentFlags(DriveContent::DvdAudio | DriveContent::DvdVideo);
    drive.SetAudioManagerVobStart(10);
    drive.SetAudioStillStart(100);
    drive.SetAudioStillVobStart(20);
    ExpectReads({{0, "AUDIO_TS.IFO:0"}, {200, ReadFailed}});
    EXPECT_EQ(drive.GetState(), DriveResult::Ok) << "a read that finds no file to read keeps the last one's state";

    drive.SetAudioTitleSetStarts(std::array{200u, 300u});
    drive.SetAudioTitleSetAobStart(1, 30);
    ExpectReads({{11, "AUDIO_TS.VOB:1"},
                 {101, "AUDIO_SV.IFO:1"},
                 {122, "AUDIO_SV.VOB:2"},
                 {303, "ATS_02_0.IFO:3"},
                 {201, "ATS_01_0.IFO:1"}});
    drive.SetAudioTitleSetAobStart(2, 2);
    drive.SetAudioStillStart(0);
    ExpectReads({{231, "ATS_01_1.AOB:1"}, {12, "AUDIO_TS.VOB:2"}});
}

TEST_F(FolderDiscDrive, FingerprintsItsFolder) {
    folder.Write(L"large", "a.b.c.d." + std::string(100, '.'));
    folder.Write(L"small", "xyz");
    std::uint32_t sum = 0, sample = 0;
    CFolderDiscDrive(folder.AnsiPath().c_str(), result).GetFingerprint(&sum, &sample);
    EXPECT_EQ(sum, 111u);
    EXPECT_EQ(sample, 0x64636261u);
}

}  // namespace
}  // namespace kvds::test
