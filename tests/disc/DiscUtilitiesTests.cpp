#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "disc/Base/AlignedBuffer.h"
#include "disc/Base/DiscPaths.h"
#include "disc/Base/DiscValues.h"

namespace kvds::test {
namespace {

TEST(AlignedBuffer, IsAlignedPaddedAndZeroed) {
    const std::pair<std::uint32_t, std::uint32_t> alignments[] = {
        {0, 4}, {6, 4}, {100, 64}, {5000, 4096}, {70000, 65536}};
    for (const auto& [asked, given] : alignments) {
        const CAlignedBuffer buffer(9, true, asked);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.GetData()) % given, 0u) << asked;
        EXPECT_EQ(std::count(buffer.GetData(), buffer.GetData() + buffer.GetPaddedSize(), 0), 12) << asked;
    }
    EXPECT_EQ(CAlignedBuffer(0xFFFFFFFF, true, 4).GetData(), nullptr);
}

TEST(DiscPaths, JoinAndSplit) {
    EXPECT_EQ(JoinPath("D:\\", "\\\\A"), "D:\\A\\");
    EXPECT_EQ(JoinPath("D:", ""), "D:\\");
    EXPECT_EQ(MakeFolderPath("D:\\A\\B", "\\C"), "D:\\C\\");
    EXPECT_EQ(GetParentFolder("D:\\A\\B/C\\"), "D:\\A");
    EXPECT_EQ(GetParentFolder("A/B"), "A");
    EXPECT_EQ(GetParentFolder("D:\\"), std::nullopt);
}

TEST(DiscValues, PackTimesFromTheLowestByte) {
    constexpr std::uint32_t Time = ((25 * 60 + 34) * 60 + 56) * 1000 + 100;
    EXPECT_EQ(MillisecondsToBcdTime(Time, 0xC0FFFFFF), 0xC0563425u);
    EXPECT_EQ(MillisecondsToTime(Time), 0x03382201u);
    EXPECT_EQ(TimeToMilliseconds(0x03382219), Time - 1);
}

TEST(DiscValues, ReverseAtMost64Bytes) {
    std::array<std::uint8_t, 65> bytes = {1};
    EXPECT_FALSE(ReverseBytes(bytes));
    EXPECT_TRUE(ReverseBytes(std::span(bytes).first(64)));
    EXPECT_EQ(bytes[63], 1);
}

}  // namespace
}  // namespace kvds::test
