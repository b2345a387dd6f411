/*
 * Checks how the file system reader handles BD-RE volumes that BdReBuilder writes into the
 * fixture's disc. The tests start from one folder with one file of two extents, then add to that
 * volume, damage it or replace it, and look again through FindFile or List. The builder refers to
 * the disc rather than owning it, so a test may reassign the disc and go on writing through the
 * same builder.
 */
#include "disc/BdReBuilder.h"
#include "disc/FileSystemFixture.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

class BdRe : public FileSystemFixture {
protected:
    bool FindsInfo() { return fileSystem.FindFile("BDAV\\INFO.BDAV") == info; }

    BdReBuilder volume{disc};
    // Initialisation follows this order, so the folder is directory record 2 and the file is
    // record 3, with extents 1 and 2 and name record 3. The damage table relies on these numbers.
    const std::uint16_t folder = volume.AddDirectory(BdReBuilder::Root, "BDAV");
    const std::uint16_t file = volume.AddFile(folder, "info.bdav", {{5000, 10}, {70000, 3}}, 99);
    // The extents cover 13 sectors, and 99 is the last byte used in the final one: 12 full sectors
    // and 100 bytes.
    const FileLocation info{5000, 12 * SectorSize + 100};
};

TEST_F(BdRe, FindsAFileByItsWholePath) {
    EXPECT_EQ(fileSystem.DetectType(), VolumeType::BdRe);
    EXPECT_TRUE(FindsInfo());
    EXPECT_EQ(fileSystem.FindFile("\\bdav\\info.bdav"), info);
    for (const char* path : {"BDAV/INFO.BDAV", "/BDAV\\INFO.BDAV", "BDAV\\INFO", "BDAV", ""}) {
        EXPECT_EQ(fileSystem.FindFile(path), std::nullopt) << path;
    }
}

TEST_F(BdRe, ListsTheFilesThatHaveDataFromATableInScatteredBlocks) {
    // These fill the first block of 2048 records, so the file with the long name becomes record
    // 2104, in the second block. Having no extents, they must not be listed.
    for (int i = 0; i < 2100; ++i) volume.AddFile(folder, "", {});
    // Fills a name record of 26 characters and one of 30, then runs into a third.
    const std::string longName = std::string(26, 'A') + std::string(30, 'B') + std::string(14, 'C');
    volume.AddFile(BdReBuilder::Root, longName, {{100000, 3'000'000}});

    ASSERT_TRUE(List(ListingMode::WithExtents));
    EXPECT_EQ(files, (Files{{"\\BDAV\\INFO.BDAV", info}, {'\\' + longName, {100000, 3'000'000ull * SectorSize}}}));
    EXPECT_THAT(extents, ElementsAre(SectorRun{5000, 10}, SectorRun{70000, 3}, SectorRun{100000, 3'000'000}));
    EXPECT_TRUE(hasMap);

    ASSERT_TRUE(List(ListingMode::Plain));
    EXPECT_TRUE(extents.empty());
}

TEST_F(BdRe, LooksForTheAnchorInFourPlaces) {
    // The fourth place is sector 512, the builder's default. 42080 lies 17920 sectors before the
    // end of a disc of 60000; at the same distance from the end of the smaller disc, nothing is
    // found.
    const struct {
        std::uint32_t anchor, capacity;
        bool found;
    } cases[] = {{17920, 0, true}, {24672, 60000, true}, {42080, 60000, true}, {35327 - 17920, 35327, false}};
    for (const auto& [anchor, capacity, found] : cases) {
        disc = {};
        disc.capacity = capacity;
        BdReBuilder(disc, anchor).AddFile(BdReBuilder::Root, "A", {{1, 1}});
        EXPECT_EQ(fileSystem.FindFile("A").has_value(), found) << anchor;
    }
}

TEST_F(BdRe, FollowsTheNewestAnchorRecord) {
    volume.AnchorRecord(0, 5, 0);
    // Number 9 wins from the middle. Later, number 10 wins and names group 0, which has no volume
    // record.
    volume.AnchorRecord(1, 9, 1);
    volume.AnchorRecord(2, 7, 0);
    EXPECT_TRUE(FindsInfo());
    volume.AnchorRecord(2, 10, 0);
    EXPECT_FALSE(FindsInfo());
}

TEST_F(BdRe, FallsBackOnTheReserveTables) {
    disc.unreadable.insert(BdReBuilder::MainBase + 32 * BdReBuilder::Names);
    EXPECT_TRUE(FindsInfo());
    // Each copy now lacks a different table. The file stays hidden, as tables of the two copies
    // are not combined.
    disc.unreadable.insert(BdReBuilder::ReserveBase + 32 * BdReBuilder::Third);
    EXPECT_FALSE(FindsInfo());
}

TEST_F(BdRe, FailsOnDamagedTables) {
    using enum BdReBuilder::Table;
    const struct {
        const char* name;
        BdReBuilder::Table table;
        std::uint16_t record, offset, value;
    } damages[] = {
        {"a circle of parents", Directories, folder, 4, folder},
        {"a parent past the table", Directories, file, 4, 99},
        {"an unknown kind", Directories, folder, 10, 0x0300},
        {"extent number 0", Directories, file, 12, 0},
        {"a circle of extents", Extents, 2, 14, 1},
        {"an extent that ends before it begins", Extents, 1, 6, 10},
        {"a last byte past the sector", Extents, 2, 10, 2048},
        {"a circle of name records", Names, 3, 0, 3},
        {"a name that is too long", Names, 3, 2, 260},
        {"a missing table", Header, 0, 12, 0xFFFF},
        {"a circle of blocks", Header, 0, 28 + 2 * Names, Names},
        {"a block past the chain table", Header, 0, 28 + 2 * Names, 8},
    };
    const MemoryDisc sound = disc;
    for (const auto& damage : damages) {
        disc = sound;
        // Set changes both copies, so the reserve tables cannot make up for the damage.
        volume.Set(damage.table, damage.record, damage.offset, damage.value);
        EXPECT_FALSE(List(ListingMode::WithExtents)) << damage.name;
        EXPECT_EQ(fileSystem.FindFile("BDAV\\INFO.BDAV"), std::nullopt) << damage.name;
    }

    disc = sound;
    // The folder and its two backslashes add 6 characters to these 254.
    volume.AddFile(folder, std::string(254, 'X'), {{1, 1}});
    EXPECT_FALSE(List(ListingMode::Plain)) << "a path of 260 characters";
}

}  // namespace
}  // namespace kvds::test
