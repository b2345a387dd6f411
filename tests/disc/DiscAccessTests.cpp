#include "disc/DiscAccess.h"

#include <gtest/gtest.h>

#include "disc/BdReBuilder.h"
#include "disc/DiscFolder.h"
#include "disc/StandInDrive.h"
#include "disc/UdfBuilder.h"

namespace kvds::test {
namespace {

using namespace std::string_literals;

constexpr std::uint32_t Start = UdfBuilder::PartitionStart;

class DiscAccess : public testing::Test {
protected:
    /// Without a component folder the stand-in is found beside the program, and the disc is listed with its extents.
    CDiscAccess Open(const char* folder = nullptr) { return {DiscMode::Drive, "X:", lock, result, folder}; }

    /// A DVD whose one file is in two pieces.
    void BuildFragmentedDvd() {
        UdfBuilder udf(disc);
        udf.Volume(0x0201);
        udf.Directory(UdfBuilder::RootBlock, {{"VIDEO_TS", 2, true}});
        udf.Directory(2, {{"VIDEO_TS.IFO", 3}});
        udf.File(3, 5000, {Recorded(100, 1), Recorded(50, 2)});
    }

    void MoveSector(std::uint32_t from, std::uint32_t to) {
        disc.sectors[to] = std::exchange(disc.sectors[from], Sector{});
    }

    StandInDrive drive{'X'};
    MemoryDisc disc;
    CCritSec lock;
    HRESULT result = E_FAIL;
    const FileLocation fragmented{Start + 100, 5000};
};

TEST_F(DiscAccess, FindsTheFilesOfARealImage) {
    disc = MemoryDisc::FromImage("bridge.iso");
    drive.Insert(disc);
    const std::uint32_t ifo = disc.SectorBeginningWith("VIDEO_TS/VIDEO_TS.IFO");
    const std::uint32_t readme = disc.SectorBeginningWith("README.TXT");

    // The first answers from its listing, in whole sectors; the second asks the file system.
    const std::string folder = StandInDrive::ComponentFolder() + '\\';
    CDiscAccess listed = Open(folder.c_str());
    EXPECT_EQ(listed.FindFileInFolder("VIDEO_TS", "video_ts.ifo"), (FileLocation{ifo, 4096}));
    EXPECT_EQ(listed.FindFileInFolder("", "README.TXT"), (FileLocation{readme, 4096}));
    EXPECT_EQ(listed.FindFileInFolder("VIDEO_TS", "IFO"), std::nullopt);

    CDiscAccess access = Open();
    EXPECT_EQ(access.FindFileInFolder("VIDEO_TS", "IFO"), (FileLocation{ifo, 3021}));
    EXPECT_EQ(access.FindFileInFolder("", "README.TXT"), (FileLocation{readme, 3010}));
    EXPECT_EQ(access.FindFileByPath("x:\\VIDEO_TS\\VIDEO_TS.IFO"), (FileLocation{ifo, 3021}));
    EXPECT_EQ(access.FindFileByPath("E:\\VIDEO_TS\\VIDEO_TS.IFO"), std::nullopt);
    EXPECT_EQ(ParseFileEntry(access.GetFileEntry("X:\\README.TXT").value().sector)->informationLength, 3010u);
}

TEST_F(DiscAccess, KeepsFormatFilesAndMapsAFragmentedDvd) {
    BuildFragmentedDvd();
    drive.Insert(disc);
    CDiscAccess access = Open();
    EXPECT_EQ(access.DetectDiscType(), DiscFormat::DvdVideo);
    EXPECT_EQ(access.GetFormatFile(DiscFormat::DvdVideo).value().name, "X:\\VIDEO_TS\\VIDEO_TS.IFO");
    EXPECT_EQ(access.GetFormatFile(DiscFormat::DvdVideo).value().location, fragmented);
    EXPECT_FALSE(access.GetFormatFile(DiscFormat::DvdAudio));
    EXPECT_EQ(access.MapSectors(Start + 101, 8), (SectorRun{Start + 50, 2}));
}

TEST_F(DiscAccess, ListsARewritableBluRayDisc) {
    BdReBuilder volume(disc);
    volume.AddFile(volume.AddDirectory(BdReBuilder::Root, "BDAV"), "info.bdav", {{5000, 1}});
    drive.Insert(disc);
    EXPECT_EQ(Open().DetectDiscType(), DiscFormat::BluRayRecording);
}

TEST_F(DiscAccess, FindsTheVolumeOfAnUnfinishedDiscAtTheEndOfItsTrack) {
    BuildFragmentedDvd();
    MoveSector(16, 1000 - 32);
    MoveSector(17, 1000 - 31);
    MoveSector(256, 1000 - 272);
    const std::string layout = "unreadable 0 32\n track data 0 1000\n";
    const std::pair<const char*, bool> cases[] = {{"type 2", true}, {"type 4", false}, {"type 2\n sessions 2", false}};
    for (const auto& [lines, found] : cases) {
        drive.Insert(disc, layout + lines);
        EXPECT_EQ(Open().FindFileInFolder("VIDEO_TS", "VIDEO_TS.IFO") == fragmented, found) << lines;
    }

    CDiscAccess told(DiscMode::Drive, "X:", lock, result, VolumeLocation{1000 - 32, 1000 - 272});
    EXPECT_EQ(told.FindFileInFolder("VIDEO_TS", "VIDEO_TS.IFO"), fragmented);
}

TEST_F(DiscAccess, ReadsThroughARemapBlock) {
    constexpr std::uint32_t Shift = 512, Block = 990;
    BuildFragmentedDvd();
    for (std::uint32_t sector = 0; sector < Shift / 2 + 16; ++sector) MoveSector(sector, sector + Shift);
    disc.At(Block).Text("RSAT").Zeros(4).U8(1).Zeros(7).U16BE(SectorSize);
    MemoryDisc::Writer entries = disc.At(Block + 1);
    for (std::uint32_t group = 0; group < Shift; group += 16) entries.U32BE(group + Shift);
    disc.At(999).U8(0);

    drive.Insert(disc, "type 10\n unreadable 0 512");
    EXPECT_EQ(Open().FindFileInFolder("VIDEO_TS", "VIDEO_TS.IFO"), fragmented);
    EXPECT_EQ(Open().RemapSectorFromDisc(100), 100 + Shift);
    EXPECT_EQ(Open().RemapSectorFromDisc(15000), 15000u) << "its entry lies beyond the two sectors read";

    MoveSector(256 + Shift, 900);
    disc.At(Block, 12).U32BE(0xFF000000 | 900);
    drive.Insert(disc, "type 9\n unreadable 0 512");
    EXPECT_EQ(Open().FindFileInFolder("VIDEO_TS", "VIDEO_TS.IFO"), fragmented) << "the block names the anchor";
    EXPECT_EQ(Open().RemapSectorFromDisc(100), 100u);
}

TEST_F(DiscAccess, KnowsFormatsByTheirSectors) {
    using namespace DiscFormat;
    const std::string pack = "\0\0\1\xBA"s;
    const std::string anchor = "TMPVMGI-ANCP\0\0\0\0"s + "\0\0\0\x20\0\0\0\x30"s;
    const struct {
        const char* description;
        std::map<std::uint32_t, std::string> sectors;
        FormatSet formats;
    } cases[] = {
        {"type 1", {{100, "DVDAUDIO-ATS"}, {200, "DVDVRMANAGER"}}, DvdAudio | VideoRm},
        {"type 9", {{100, "DVDVIDEO-VMG"}, {200, "DVD_RTR_VMG0"}}, DvdVideo},
        {"type 1", {{100, pack}, {200, "DVD_RTR_VMG0"}}, DvdRecording},
        {"type 1", {{200, pack}}, DvdVideoByPackHeader},
        {"type 1", {{300, "DVDVIDEO-VMG"}}, 0},
        {"type 1\n unreadable 100 1", {{200, "DVDVIDEO-VMG"}}, 0},
        {"type 2", {{200, "DVDVIDEO-VTS"}, {284, "DVDV-TMPVMGI"}}, DvdVideoByTemporaryVmgi},
        {"type 1", {{200, "DVDVIDEO-VTS"}, {284, "DVDV-TMPVMGI"}}, DvdVideo},
        {"type 3", {{736, anchor}, {0x30, "DVDV-TMPVMGI"}}, DvdVideoByTemporaryVmgi},
        {"type 3", {{768 + 512, "DVDV-TMPVMGI"}}, DvdVideoByTemporaryVmgi},
        {"type 3", {{704, anchor}, {768, "DVDV-TMPVMGI"}}, 0},
        {"type 4", {{100, "DVDVIDEO-VMG"}}, 0},
        {"type 1\n sessions 2", {{100, "DVDVIDEO-VMG"}}, 0},
        {"type 1\n sessions 0", {}, Unreadable},
    };
    for (const auto& [description, sectors, formats] : cases) {
        disc = {};
        disc.At(400).U8(0);
        for (const auto& [number, text] : sectors) disc.At(number).Text(text);
        drive.Insert(disc, "track data 100 100\n track data 200 100\n track audio 300 100\n"s + description);
        EXPECT_EQ(Open().DetectDiscType(), formats) << description << testing::PrintToString(sectors);
    }
}

TEST_F(DiscAccess, KnowsFormatsByTheFilesOfAFolder) {
    using namespace DiscFormat;
    const std::string advanced = "ADV_OBJ/DISCID.DAT ADV_OBJ/VPLST000.XPL HVDVD_TS/HV000I01.IFO";
    const std::tuple<std::string, const char*, FormatSet> cases[] = {
        {"VIDEO_TS.IFO AUDIO_TS.IFO INFO.BDAV", "", DvdVideo | DvdAudio},
        {"INDEX.BDMV", "", 0},
        {"INDEX.BDMV MOVIEOBJECT.BDMV", "", BluRayMovie},
        {"INFO.BDAV", "", BluRayRecording},
        {advanced, "", HdDvdAdvanced},
        {advanced, "\\HVDVD_TS\\", HdDvd | HdDvdAdvanced},
    };
    for (const auto& [files, below, formats] : cases) {
        const DiscFolder folder(files);
        CDiscAccess access(DiscMode::Folder, folder.AnsiPath() + below, lock, result, nullptr);
        EXPECT_EQ(access.DetectDiscType(), formats) << files;
    }
}

TEST_F(DiscAccess, TellsTheDiscKind) {
    std::uint8_t kind = 0;
    EXPECT_EQ(CDiscAccess().GetDiscKind(&kind), DriveResult::DiscTypeUnknown);
    for (const auto& [description, expected] : {std::pair("type 255", 10), {"type 256", 5}}) {
        drive.InsertDescribed(description);
        EXPECT_EQ(Open().GetDiscKind(&kind), DriveResult::Ok);
        EXPECT_EQ(kind, expected);
    }
}

TEST_F(DiscAccess, PassesNumberedOperationsToTheirSlots) {
    constexpr int StandInSlotZero = 0x100;
    const std::pair<unsigned, int> slots[] = {{2, 1},   {6, 5},   {22, 21}, {24, 23}, {25, 25}, {26, 26}, {27, 28},
                                              {37, 38}, {40, 41}, {42, 43}, {45, 46}, {46, 48}, {60, 54}, {62, 56}};
    CDiscAccess access = Open();
    for (const auto& [number, slot] : slots) EXPECT_EQ(access.Operation(number), StandInSlotZero + slot) << number;
    EXPECT_EQ(access.GetFingerprint(nullptr, nullptr), StandInSlotZero + 29);
}

TEST_F(DiscAccess, FailsQuietlyWithoutAManager) {
    CDiscAccess access = Open("C:\\Nowhere\\");
    std::uint32_t value = 7;
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(access.GetState(), DriveResult::Failed);
    EXPECT_EQ(access.GetCapacity(&value), DriveResult::Failed);
    EXPECT_EQ(access.Operation(60, {reinterpret_cast<std::uintptr_t>(&value)}), DriveResult::NotAvailable);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(access.FindFileInFolder("VIDEO_TS", "VIDEO_TS.IFO"), std::nullopt);

    access.ReleaseBackend();
    EXPECT_EQ(access.GetState(), DriveResult::NoBackend);
}

TEST_F(DiscAccess, ReportsAManagerThatIsNotReadyAndUnloadsIt) {
    for (const auto& [state, expected] : {std::pair("5", 21), {"7", 0}}) {
        SetEnvironmentVariableA("ZDISCMGR_STATE", state);
        Open();
        EXPECT_EQ(result, expected) << state;
    }
    SetEnvironmentVariableA("ZDISCMGR_STATE", nullptr);
    EXPECT_EQ(GetModuleHandleA("zdiscmgr.dll"), nullptr);
}

}  // namespace
}  // namespace kvds::test
