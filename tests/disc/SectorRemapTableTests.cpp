/*
 * Loads a hand-made remap block and checks lookups inside the table, at its limit, and after loads
 * that must leave no mapping behind.
 */
#include "disc/Base/SectorRemapTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvds::test {
namespace {

TEST(SectorRemapTable, MapsGroupsOfSixteenUpToItsLimit) {
    std::vector<std::uint8_t> block = {'R', 'S', 'A', 'T', 0, 0, 0, 0, 1};
    block.resize(4 * SectorSize);
    // Entry 6 covers sectors 96 to 111. Its last three bytes, 0x012345, are 74565, so sector 100
    // maps to 74565 + 4.
    std::ranges::copy(std::array<std::uint8_t, 4>{0xEE, 0x01, 0x23, 0x45}, &block[2048 + 4 * 6]);
    block[2048 + 4 * 992 + 3] = 7;

    CSectorRemapTable table;
    table.Load(block);
    EXPECT_EQ(table.RemapSector(100), 74569u);
    EXPECT_EQ(table.RemapSector(111), 74580u);
    EXPECT_EQ(table.RemapSector(15872), 7u);
    EXPECT_EQ(table.RemapSector(15873), 15873u);

    table.Load({});
    EXPECT_EQ(table.RemapSector(100), 100u);

    block[8] = 2;
    table.Load(block);
    EXPECT_EQ(table.RemapSector(100), 100u) << "an unknown version";
}

}  // namespace
}  // namespace kvds::test
