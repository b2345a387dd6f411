#include "disc/Base/DiscFileList.h"

#include <gtest/gtest.h>

namespace kvds::test {
namespace {

TEST(DiscFileList, FindsTheNewestEntryOfANameInAnyCase) {
    CDiscFileList list;
    list.SetRoot("d:");
    list.AddExtent(1, 2, 3);
    EXPECT_EQ(list.FindEntry("D:\\A"), nullptr);

    list.AddFile("\\A", 10, 1);
    list.AddFile("\\A", 20, 0x1'0000'0005);
    const CDiscFileEntry* entry = list.FindEntry("d:\\a");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStartAndSize64(), (FileLocation{20, 0x1'0000'0005}));
    EXPECT_EQ(entry->GetStartAndSize(), (FileLocation{20, 5}));
    EXPECT_EQ(list.FindEntry("D:\\?"), nullptr);
}

TEST(DiscFileList, MapsAFragmentedFileAsOneRun) {
    CDiscFileList list;
    list.SetRoot("D:");
    list.AddFile("\\A", 0, 22 * 2048);
    list.AddExtent(257, 100, 10);
    list.AddExtent(257, 300, 5);
    list.AddExtent(257, 50, 7);
    const CDiscFileEntry& entry = *list.FindEntry("D:\\A");
    EXPECT_EQ(entry.GetStartAndSize().start, 357u);

    const std::pair<std::uint32_t, SectorRun> cases[] = {{356, {356, 8}}, {357, {357, 8}}, {366, {366, 1}},
                                                         {367, {557, 5}}, {378, {313, 1}}, {379, {379, 8}}};
    for (const auto& [sector, run] : cases) EXPECT_EQ(entry.MapSectors(sector, 8), run) << sector;
}

}  // namespace
}  // namespace kvds::test
