#include <climits>

#include "metadata/text/TextBuffers.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

using namespace std::string_literals;

TEST(TextBuffers, AZeroEndsATextAndOnlySpacesAndTabsAreBlanks) {
    EXPECT_EQ(TrimWideString(L" \t a b\t \0 c"s), L"a b");
    EXPECT_EQ(TrimWideString(L"\u00A0a\n"), L"\u00A0a\n");
    EXPECT_EQ(TrimWideString(L" \t"), L"");

    CWideString text(L"ab\0de", 5);
    EXPECT_EQ(text.Find(L'e'), 4);
    EXPECT_EQ(text.Find(L'a', 9), -1);
    EXPECT_EQ(text.Mid(9), L"");
    text.AppendText(L"c");
    text.Append(L'\0');
    EXPECT_EQ(text, L"abc");

    EXPECT_EQ(CompareWide(L"abc", L"abd", 2), 0);
    EXPECT_EQ(CompareWide(L"a", L"abc"), -1);
    EXPECT_EQ(CompareWide(L"\uFFE9", nullptr), 1);
}

TEST(TextBuffers, ConversionsNeverFail) {
    constexpr UINT NoSuchCodePage = 12345;
    EXPECT_EQ(ConvertToWideString(1251, "\xE9\0x"s), L"\u0439");
    EXPECT_EQ(ConvertToWideString(NoSuchCodePage, "a\xE9"), L"a\uFFE9");
    EXPECT_EQ(ConvertToNarrowString(NoSuchCodePage, L"a\uFFE9"), "a\xE9");
    EXPECT_EQ(GuidToWideString(IID_IUnknown), L"00000000-0000-0000-C000-000000000046");
    EXPECT_EQ(LeadingNumber(L" -12/3"), -12);
    EXPECT_EQ(LeadingNumber(L"99999999999999999999"), LONG_MAX);

    CNarrowString text;
    text.Format("%s", std::string(20000, 'x').c_str());
    EXPECT_EQ(text, std::string(16383, 'x'));
}

}  // namespace
}  // namespace kvds::test
