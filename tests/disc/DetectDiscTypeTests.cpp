#include "disc/DetectDiscType.h"

#include <gtest/gtest.h>

#include "disc/DiscFolder.h"
#include "disc/StandInDrive.h"
#include "disc/UdfBuilder.h"

namespace kvds::test {
namespace {

using enum DiscKind;

TEST(DetectDiscType, KnowsTheLayoutsOfFolders) {
    const std::string vcd = "VCD/INFO.VCD VCD/ENTRIES.VCD ";
    const std::string svcd = "SVCD/INFO.SVD SVCD/ENTRIES.SVD ";
    const std::string advanced = "ADV_OBJ/DISCID.DAT ADV_OBJ/APLST001.XPL ";
    const std::pair<std::string, DiscKind> cases[] = {
        {"", None},
        {"VCD/INFO.VCD KARAOKE/KARAOKE.DAT", None},
        {vcd, VideoCd},
        {svcd + "KARAOKE/OTHER.DAT", VideoCd},
        {vcd + svcd + "KARAOKE/KARAOKE.DAT", KaraokeVideoCd},
        {svcd + "KARAOKE/KARAOKE.JP", KaraokeSuperVideoCd},
        {"video_ts/video_ts.ifo", DvdVideo},
        {"VIDEO_TS.IFO", DvdVideo},
        {"VIDEO_TS/VIDEO_TS.IFO VIDEO_RM/VIDEO_RM.IFO", DvdVideoWithVideoRm},
        {"VIDEO_TS/VIDEO_TS.IFO VIDEO_RM/VIDEO_RM.IFO AUDIO_TS/AUDIO_PP.IFO", DvdAudio},
        {"DVD_RTAV/VR_MANGR.IFO", DvdRecording},
        {"BDAV/info.bdav BDMV/index.bdmv", BluRayRecording},
        {"BDMV/index.bdmv", BluRayMovie},
        {"HVDVD_TS/HV000I01.IFO", HdDvd},
        {advanced + "HVDVD_TS/FEATURE.EVO", HdDvd},
        {advanced, None},
    };
    for (const auto& [files, kind] : cases)
        EXPECT_EQ(DetectDiscType(DiscFolder(files).Path().c_str(), L""), kind) << files;

    EXPECT_EQ(DetectDiscType(nullptr, L""), None);
    EXPECT_EQ(DetectDiscType(DiscFolder(vcd).Path().c_str(), nullptr), None);
    EXPECT_EQ(DetectDiscType(std::wstring(2000, L'x').c_str(), L""), None);
}

class UnlistableDisc : public testing::Test {
protected:
    static DiscKind Detect() { return DetectUnlistableDisc("x:\\", StandInDrive::ComponentFolder()); }

    StandInDrive drive{'X'};
    MemoryDisc disc;
};

TEST_F(UnlistableDisc, IsKnownByItsOwnFileSystem) {
    const std::pair<const char*, DiscKind> cases[] = {{"dvd.iso", DvdVideo},
                                                      {"bridge.iso", DvdVideo},
                                                      {"vcd.iso", VideoCd},
                                                      {"karaoke.iso", KaraokeVideoCd},
                                                      {"udf201.img", None}};
    for (const auto& [image, kind] : cases) {
        drive.Insert(MemoryDisc::FromImage(image));
        EXPECT_EQ(Detect(), kind) << image;
    }
}

TEST_F(UnlistableDisc, IsKnownByAFileAtItsRoot) {
    UdfBuilder udf(disc);
    udf.Volume(0x0201);
    udf.Directory(UdfBuilder::RootBlock, {{"index.bdmv", 2}});
    udf.File(2, 100, {Recorded(10, 1)});
    drive.Insert(disc);
    EXPECT_EQ(Detect(), BluRayMovie);
}

TEST_F(UnlistableDisc, IsKnownByItsTracksWhenItHasNoFileSystem) {
    disc.At(100).Text("DVD_RTR_VMG0");
    disc.At(200).Text("DVDAUDIO-AMG");
    disc.At(300).Text("DVDVIDEO-VMG");
    drive.Insert(disc, "type 1\n track data 100 100");
    EXPECT_EQ(Detect(), DvdRecording);
    drive.Insert(disc, "type 1\n track data 200 100\n track data 300 100");
    EXPECT_EQ(Detect(), None) << "two formats at once";
}

TEST_F(UnlistableDisc, IsNothingWithoutADiscOrTheLibrary) {
    EXPECT_EQ(Detect(), None);
    drive.Insert(MemoryDisc::FromImage("dvd.iso"));
    EXPECT_EQ(DetectUnlistableDisc("X:\\", "C:\\Nowhere"), None);
}

}  // namespace
}  // namespace kvds::test
