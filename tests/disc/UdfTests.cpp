/*
 * Runs the UDF reader over volumes built in memory and over images from mkudffs. The fixture
 * builds a small sound volume, and each test replaces blocks of it before asking the file system
 * to find or list files. Block numbers count from the partition start, whereas expected locations
 * are sectors of the disc, so block 100 appears as sector 357.
 */
#include <functional>

#include "disc/FileSystemFixture.h"
#include "disc/UdfBuilder.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;
using testing::Key;

constexpr std::uint32_t Start = UdfBuilder::PartitionStart;
constexpr std::uint32_t Root = UdfBuilder::RootBlock;

class Udf : public FileSystemFixture {
protected:
    Udf() {
        udf.Volume(0x0201);
        udf.Directory(Root, {{"MOVIE.VOB", 2}});
        udf.File(2, 5000, {Recorded(100, 3)});
    }

    UdfBuilder udf{disc};
    const FileLocation movie{Start + 100, 5000};
};

// mkudffs makes only empty volumes, so each gets a file in place of the root directory that it came with.
TEST_F(Udf, ReadsVolumesMadeByMkudffs) {
    const std::pair<const char*, std::uint32_t> imagesAndRoots[] = {
        {"udf102.img", 2}, {"udf201.img", 3}, {"vat.img", 1}};
    for (const auto& [image, root] : imagesAndRoots) {
        SCOPED_TRACE(image);
        // The builder and the file system refer to this same object, so assigning to it swaps the
        // disc under both.
        disc = MemoryDisc::FromImage(image);
        EXPECT_EQ(fileSystem.DetectType(), VolumeType::Udf);
        EXPECT_FALSE(List(ListingMode::Plain));

        udf.Directory(root, {{"movie.vob", 20}});
        udf.File(20, 5000, {Recorded(100, 3)});
        EXPECT_EQ(fileSystem.FindFile("Movie.vob"), movie);
        EXPECT_TRUE(List(ListingMode::WithExtents));
        EXPECT_EQ(files, (Files{{"\\MOVIE.VOB", movie}}));
    }
}

TEST_F(Udf, FollowsTheVatOfMkudffsToARewrittenDirectory) {
    constexpr std::size_t VatAt = 216;
    disc = MemoryDisc::FromImage("vat.img");
    udf.Directory(30, {{"MOVIE.VOB", 20}});
    udf.File(20, 5000, {Recorded(100, 3)});
    // The table in the last sector has a header of 152 bytes and then 4 bytes for each virtual
    // block. This entry sends the root, virtual block 1, to block 30.
    disc.At(disc.capacity - 1, VatAt + 152 + 4 * Root).U32LE(30);
    EXPECT_EQ(fileSystem.FindFile("MOVIE.VOB"), movie);

    disc.At(disc.capacity - 1, VatAt + 2).U16LE(4);
    EXPECT_EQ(fileSystem.FindFile("MOVIE.VOB"), std::nullopt) << "the header's two lengths disagree";
}

TEST_F(Udf, ReadsAVatThatLiesOutsideItsFileEntry) {
    udf.PartitionMap("*UDF Virtual Partition");
    udf.File(9, 7000, {Recorded(200, 4)});
    // Virtual blocks 0, 1 and 2 map to 0, the root and 9. The link to block 2 therefore reaches
    // the file of 7000 bytes and not the fixture's movie.
    udf.Block(10).U16LE(152).Zeros(150).U32LE(0).U32LE(Root).U32LE(9);
    udf.File(11, 152 + 3 * 4, {Recorded(10, 1)});
    // Byte 27 is the file type in the File Entry, and 248 marks a virtual allocation table.
    udf.Block(11, 27).U8(248);
    // The table's File Entry is looked for in the last sector, so the capacity must end right
    // after block 11.
    disc.capacity = Start + 12;
    EXPECT_EQ(fileSystem.FindFile("MOVIE.VOB"), (FileLocation{Start + 200, 7000}));
}

TEST_F(Udf, ReadsDirectoriesFromTheMetadataPartitionAndDataFromThePhysicalOne) {
    disc = {};
    // Block 0 holds the metadata file, whose contents are blocks 64 to 95. The second builder
    // writes there, so its block 3 is physical block 67.
    udf.File(0, 32 * SectorSize, {Recorded(64, 32)});
    UdfBuilder metadata(disc, 64);
    metadata.Volume(0x0250);
    metadata.PartitionMap("*UDF Metadata Partition", 0);
    metadata.Directory(Root, {{"BDMV", 2, true}});
    metadata.Directory(2, {{"00000.m2ts", 3}});
    // The size needs more than 32 bits, which exercises both halves of the field. The extent still
    // counts from the physical partition.
    metadata.File(3, 6'000'000'000, {Recorded(500, 1)}, AllocationType::Long);

    EXPECT_EQ(fileSystem.FindFile("BDMV/00000.M2TS"), (FileLocation{Start + 500, 6'000'000'000}));
    const RawFileEntry entry = fileSystem.Udf().ReadFileEntry("BDMV/00000.M2TS").value();
    EXPECT_EQ(entry.sector, disc.sectors[Start + 64 + 3]);
    EXPECT_EQ(entry.partitionStart, Start);
}

TEST_F(Udf, LaysFragmentedFilesEndToEnd) {
    udf.Directory(Root, {{"A.VOB", 2}, {"B.VOB", 5}});
    // The 22 sectors come as 10 + 5 + 7, each part reached through the continuation that ends the
    // one before.
    udf.File(2, 22 * SectorSize, {Recorded(100, 10), ContinuedAt(3)});
    udf.Continuation(3, {Recorded(300, 5), ContinuedAt(4)});
    udf.Continuation(4, {Recorded(50, 7)});
    udf.File(5, 1, {Recorded(900, 1)}, AllocationType::Extended);

    ASSERT_TRUE(List(ListingMode::WithExtents));
    EXPECT_TRUE(hasMap);
    EXPECT_THAT(extents, ElementsAre(SectorRun{357, 10}, SectorRun{557, 5}, SectorRun{307, 7}, SectorRun{1157, 1}));
    // Mapped addresses run on from the first extent at 357, so the second run covers 367 to 371.
    // Address 368 is its second sector, with 4 left, and 379 is where B.VOB begins.
    EXPECT_EQ(fileSystem.Udf().MapSectors(368, 16), (SectorRun{558, 4}));
    EXPECT_EQ(fileSystem.Udf().MapSectors(379, 16), (SectorRun{1157, 1}));
}

TEST_F(Udf, TidiesNames) {
    // Leading dots and underscores go, and a name that consists of nothing else drops its file
    // from the listing.
    udf.Directory(Root, {{"wide.txt", 2, false, true}, {"._hidden", 2}, {"___", 2}, {"LongFolderName", 3, true}});
    udf.Directory(3, {{"x", 2}});
    ASSERT_TRUE(List(ListingMode::Plain));
    EXPECT_THAT(files, ElementsAre(Key("\\HIDDEN"), Key("\\LONGFOLDERNAME\\X"), Key("\\WIDE.TXT")));

    // This rewrites the revision but leaves the directories alone. Under 1.02 the folder name is
    // cut to eight characters.
    udf.Volume(0x0102);
    ASSERT_TRUE(List(ListingMode::Plain));
    EXPECT_TRUE(files.contains("\\LONGFOLD\\X"));
}

TEST_F(Udf, GivesNoSectorForAFileInsideItsFileEntry) {
    udf.File(2, 10, {}, AllocationType::Embedded);
    EXPECT_EQ(fileSystem.FindFile("MOVIE.VOB"), std::nullopt);
    EXPECT_FALSE(List(ListingMode::Plain));
    EXPECT_TRUE(List(ListingMode::WithExtents));
    // With no extent to point to, the listing gives the partition start as a placeholder next to
    // the real size.
    EXPECT_EQ(files, (Files{{"\\MOVIE.VOB", {Start, 10}}}));
}

TEST_F(Udf, FailsSoonOnAHostileVolume) {
    // Chains directories from block 10 on, each with `width` links to the next block. A width of 2
    // doubles the number of paths at each level while the blocks stay few.
    const auto folders = [&](const std::string& name, std::uint32_t depth, std::size_t width) {
        for (std::uint32_t block = 10; block < 10 + depth; ++block) {
            udf.Directory(block, std::vector(width, UdfBuilder::Link{name, block + 1, true}));
        }
        udf.Directory(Root, {{"MOVIE.VOB", 2}, {"D", 10, true}});
    };
    // Byte 168 of a File Entry holds the length of its attributes and byte 172 that of its
    // descriptors. In the root, data starts at 176 and the parent entry takes 40 bytes, so 176 +
    // 40 + 36 is a length field inside the entry of MOVIE.VOB.
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"a circle of directories",
         [&] {
             udf.Directory(Root, {{"MOVIE.VOB", 2}, {"D", Root, true}});
         }},
        {"2^60 ways down", [&] { folders("D", 60, 2); }},
        {"a path that is too long", [&] { folders(std::string(100, 'D'), 3, 1); }},
        {"a circle of extents",
         [&] {
             udf.File(2, 5000, {Recorded(100, 1), ContinuedAt(3)});
             udf.Continuation(3, {Recorded(101, 1), ContinuedAt(3)});
         }},
        {"extents continued nowhere",
         [&] {
             udf.File(2, 5000, {Recorded(100, 1), ContinuedAt(3)});
         }},
        {"an endless descriptor sequence", [&] { disc.At(256, 20).U32LE(1000).Zeros(4).U32LE(0xFFFFFFFF); }},
        {"attributes past the sector", [&] { udf.Block(2, 168).U32LE(0xFFFFFFF0); }},
        {"descriptors past the sector", [&] { udf.Block(2, 172).U32LE(2000); }},
        {"a directory entry past the sector", [&] { udf.Block(Root, 176 + 40 + 36).U16LE(0xFFFF); }},
        {"an unreadable anchor", [&] { disc.unreadable = {256}; }},
    };
    const MemoryDisc sound = disc;
    for (const auto& [name, damage] : damages) {
        // Restoring the copy also resets the read count and the unreadable sectors, so one case
        // cannot affect the next.
        disc = sound;
        damage();
        EXPECT_FALSE(List(ListingMode::WithExtents)) << name;
        EXPECT_FALSE(hasMap) << name;
        EXPECT_LT(disc.reads, 1000u) << name;
    }
}

}  // namespace
}  // namespace kvds::test
