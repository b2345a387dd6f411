#include <algorithm>

#include "disc/FileSystemFixture.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

/// The same tree as ISO 9660 alone and as a UDF bridge, both made by genisoimage.
class Iso : public FileSystemFixture {
protected:
    static constexpr std::uint32_t Filler = 3000;

    Iso() { disc = MemoryDisc::FromImage("dvd.iso"); }

    static std::vector<std::string> VideoFiles() {
        std::vector<std::string> paths = {"VIDEO_TS/VIDEO_TS.IFO"};
        for (int set = 10; set <= 49; ++set) {
            for (const char* end : {"_0.IFO", "_1.VOB"}) paths.push_back("VIDEO_TS/VTS_" + std::to_string(set) + end);
        }
        return paths;
    }

    static std::string ListedAs(std::string path) {
        std::ranges::replace(path, '/', '\\');
        return '\\' + path;
    }

    FileLocation Exact(const std::string& path) { return {disc.SectorBeginningWith(path), path.size() + Filler}; }
    FileLocation Rounded(const std::string& path) { return {disc.SectorBeginningWith(path), 2 * SectorSize}; }

    /// The record that follows those for the directory itself and its parent.
    MemoryDisc::Writer FirstRecordOf(const char* directory, std::size_t offset) {
        return disc.At(fileSystem.FindFile(directory).value().start, 2 * 34 + offset);
    }
};

TEST_F(Iso, FindsEveryFileOfADirectoryOfSeveralSectors) {
    EXPECT_EQ(fileSystem.DetectType(), VolumeType::Iso9660);
    for (const std::string& path : VideoFiles()) EXPECT_EQ(fileSystem.FindFile(path), Exact(path)) << path;
    EXPECT_EQ(fileSystem.FindFile("\\extras\\stills\\fourteen14.jpg"), Exact("EXTRAS/STILLS/FOURTEEN14.JPG"));
}

TEST_F(Iso, MatchesAComponentAnywhereInAName) {
    EXPECT_EQ(fileSystem.FindFile("VIDEO_TS\\VOB"), Exact("VIDEO_TS/VTS_10_1.VOB"));
    EXPECT_EQ(fileSystem.FindFile("\\VIDEO_TS").value().size, SectorSize);

    const std::string tooLong = "VIDEO_TS\\" + std::string(300, 'V');
    for (const char* path : {"", "README.TXT", "VIDEO_TS\\", "VIDEO_TS\\VTS_50", "AUDIO_TS\\IFO", tooLong.c_str()}) {
        EXPECT_EQ(fileSystem.FindFile(path), std::nullopt) << path;
    }
}

TEST_F(Iso, ListsAllButTheRootWithShortNamesAndNoExtents) {
    Files expected = {{"\\EXTRAS\\STILLS\\FOURTEEN14.J", Rounded("EXTRAS/STILLS/FOURTEEN14.JPG")}};
    for (const std::string& path : VideoFiles()) expected[ListedAs(path)] = Rounded(path);

    hasMap = true;
    ASSERT_TRUE(List(ListingMode::WithExtents));
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(extents.empty());
    EXPECT_FALSE(hasMap);
    EXPECT_THAT(emptyDirectories, ElementsAre("\\AUDIO_TS"));
}

TEST_F(Iso, IsNotRecognisedWithoutItsTerminator) {
    disc.At(17).Zeros(SectorSize);
    EXPECT_EQ(fileSystem.DetectType(), std::nullopt);
}

TEST_F(Iso, FailsOnADirectoryThatHoldsItself) {
    FirstRecordOf("EXTRAS", 2).U32LE(fileSystem.FindFile("EXTRAS")->start);
    EXPECT_FALSE(List(ListingMode::Plain));
    EXPECT_LT(disc.reads, 200u);
}

TEST_F(Iso, FailsOnANameLongerThanItsRecord) {
    FirstRecordOf("VIDEO_TS", 32).U8(255);
    EXPECT_FALSE(List(ListingMode::Plain));
    EXPECT_EQ(fileSystem.FindFile("VIDEO_TS\\VIDEO_TS.IFO"), std::nullopt);
}

class Bridge : public Iso {
protected:
    Bridge() { disc = MemoryDisc::FromImage("bridge.iso"); }
};

TEST_F(Bridge, ListsTheUdfSide) {
    std::vector<std::string> paths = VideoFiles();
    paths.insert(paths.end(), {"README.TXT", "EXTRAS/STILLS/FOURTEEN14.JPG"});
    Files exact, rounded;
    for (const std::string& path : paths) {
        exact[ListedAs(path)] = Exact(path);
        rounded[ListedAs(path)] = Rounded(path);
    }
    EXPECT_EQ(fileSystem.DetectType(), VolumeType::UdfBridge);

    ASSERT_TRUE(List(ListingMode::WithExtents));
    EXPECT_EQ(files, exact);
    EXPECT_EQ(extents.size(), paths.size());
    EXPECT_FALSE(hasMap) << "no file is fragmented";

    ASSERT_TRUE(List(ListingMode::Plain));
    EXPECT_EQ(files, rounded);
    EXPECT_THAT(emptyDirectories, ElementsAre("\\AUDIO_TS"));
}

TEST_F(Bridge, FindsThroughUdfWhatTheIsoSideCannotGive) {
    EXPECT_EQ(fileSystem.FindFile("\\readme.txt"), Exact("README.TXT"));

    // The ISO 9660 side, here made to disagree, is asked first.
    const std::uint32_t pathTable = FieldAt(disc.sectors[16], 140).U32LE();
    disc.At(pathTable).U16LE(6).U32LE(99).U16LE(1).Text("README").Zeros(16);
    EXPECT_EQ(fileSystem.FindFile("README"), (FileLocation{99, SectorSize}));
    for (const std::string& path : VideoFiles()) EXPECT_EQ(fileSystem.FindFile(path), Exact(path)) << path;
}

}  // namespace
}  // namespace kvds::test
