#include "foundation/FileTime.h"
#include "foundation/com/ValueTypes.h"
#include "foundation/properties/KeyLists.h"
#include "foundation/text/Text.h"
#include "support/MetaData.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

TEST(PropertyHelper, ValuesReadBackByTheirOwnTypeOnly) {
    const auto values = MainOf(CreateMetaData());
    ASSERT_TRUE(values.SetString(L"s", L"曲") && values.SetLong(L"l", -5) && values.SetBoolean(L"b", true) &&
                values.SetDouble(L"d", 0.5) && values.SetInt64(L"i", -1LL << 40) && values.SetDimension(L"r", {4, 3}));
    EXPECT_EQ(values.GetDimension(L"r"), (Dimension{4, 3}));
    EXPECT_EQ(values.GetLong(L"s"), 0);
    EXPECT_EQ(values.GetString(L"l"), L"");

    std::vector<std::wstring> texts;
    ASSERT_OK(values.GetNames(texts));
    for (std::wstring& text : texts) text += L'=' + CPropertyValue(values.GetValue(text.c_str())).ToString();
    EXPECT_THAT(texts, ElementsAre(L"b=1", L"d=0.5", L"i=-1099511627776", L"l=-5", L"r=", L"s=曲"));

    ASSERT_OK(values.RemoveAll());
    EXPECT_FALSE(values.Has(L"s"));
}

TEST(PropertyHelper, ADateHasItsCalendarFieldsAndAFailedSetterChangesNothing) {
    const SYSTEMTIME calendar{2006, 11, 0, 16, 12, 34, 56, 789};
    FILETIME time{};
    SystemTimeToFileTime(&calendar, &time);
    const auto values = MainOf(CreateMetaData());
    ASSERT_TRUE(values.SetDateTime(L"t", time));
    EXPECT_FALSE(values.SetDateTime(L"t", UnknownTime));

    EXPECT_EQ(ToTicks(values.GetDateTime(L"t")), ToTicks(time));
    EXPECT_EQ(values.GetDimension(L"t"), Dimension{});
    const CStructuredValue fields(nullptr, values.GetValue(L"t").Get());
    std::vector<long> numbers;
    for (const wchar_t* name : {L"Year", L"Month", L"Day", L"Hour", L"Minute", L"Second"}) {
        numbers.push_back(fields.GetLongField(name));
    }
    EXPECT_THAT(numbers, ElementsAre(2006, 11, 16, 12, 34, 56));
}

TEST(PropertyHelper, AValueOfAnotherTypeIsConvertedAsVariantChangeTypeConvertsIt) {
    const SYSTEMTIME calendar{2000, 1, 0, 1, 12, 0, 0, 789};
    FILETIME noon{};
    ASSERT_TRUE(SystemTimeToFileTime(&calendar, &noon));
    const auto values = MainOf(CreateMetaData());
    ASSERT_TRUE(values.SetString(L"year", L" 1999 ") && values.SetString(L"track", L"7/12") &&
                values.SetString(L"blank", L"") && values.SetString(L"date", L"2021-05-06 07:08:09") &&
                values.SetLong(L"day", 36526) && values.SetLong(L"ancient", -200000) &&
                values.SetDouble(L"half", 2.5) && values.SetBoolean(L"true", true) &&
                values.SetInt64(L"big", 1LL << 40) && values.SetDateTime(L"noon", noon) &&
                values.SetDimension(L"size", {4, 3}));

    const auto shown = [](HRESULT result, const std::wstring& value) {
        return result == S_OK ? value : Format(L"%08lX", static_cast<unsigned long>(result));
    };
    const auto asLong = [&](const wchar_t* name) {
        long number = -1;
        const HRESULT result = values.ConvertLong(name, number);
        return shown(result, std::to_wstring(number));
    };
    const auto asText = [&](const wchar_t* name) {
        std::wstring text = L"?";
        const HRESULT result = values.ConvertString(name, text);
        return shown(result, text);
    };
    const auto asTime = [&](const wchar_t* name) {
        FILETIME time{};
        SYSTEMTIME parts{};
        const HRESULT result = values.ConvertDateTime(name, time);
        FileTimeToSystemTime(&time, &parts);
        return shown(result, Format(L"%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.wYear, parts.wMonth, parts.wDay,
                                    parts.wHour, parts.wMinute, parts.wSecond, parts.wMilliseconds));
    };

    std::vector<std::wstring> numbers;
    for (const wchar_t* name :
         {L"year", L"track", L"blank", L"day", L"half", L"true", L"big", L"noon", L"size", L"none"}) {
        numbers.push_back(asLong(name));
    }
    EXPECT_THAT(numbers, ElementsAre(L"1999", L"80020005", L"80020005", L"36526", L"2", L"-1", L"8002000A", L"36526",
                                     L"80020005", L"00000001"));
    std::vector<std::wstring> texts;
    for (const wchar_t* name : {L"year", L"day", L"big", L"size", L"none"}) texts.push_back(asText(name));
    EXPECT_THAT(texts, ElementsAre(L" 1999 ", L"36526", L"1099511627776", L"80020005", L"00000001"));
    std::vector<std::wstring> times;
    for (const wchar_t* name : {L"noon", L"date", L"day", L"ancient", L"size", L"none"}) times.push_back(asTime(name));
    EXPECT_THAT(times, ElementsAre(L"2000-01-01 12:00:00.789", L"2021-05-06 07:08:09.000", L"2000-01-01 00:00:00.000",
                                   L"8002000A", L"80020005", L"00000001"));
}

TEST(PropertyHelper, WithoutAContainerAnswersWithDefaults) {
    const CPropertyHelper nothing;
    std::vector<std::wstring> names;
    EXPECT_FALSE(nothing.SetLong(L"l", 1));
    EXPECT_EQ(nothing.GetString(L"s"), L"");
    EXPECT_HR(E_POINTER, nothing.RemoveAll());
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION), nothing.GetNames(names));
}

TEST(KeyLists, OnlyNewAndChangedMetaDataKeysAreCollected) {
    const auto before = MainOf(CreateMetaData());
    const auto now = MainOf(CreateMetaData());
    for (const auto& values : {before, now}) {
        values.SetString(Key::Album, L"same");
        values.SetDateTime(Key::CreationTime, FromTicks(1));
    }
    before.SetDimension(Key::Resolution, {1, 2});
    now.SetDimension(Key::Resolution, {1, 3});
    before.SetLong(Key::Genre, 1);
    now.SetString(Key::Genre, L"1");
    now.SetString(Key::Title, L"new");
    now.SetLong(Key::AccessTime, 1);

    std::vector<std::wstring> keys;
    ASSERT_OK(CollectChangedMetaDataKeys(before.GetContainer(), now.GetContainer(), keys));
    EXPECT_THAT(keys, ElementsAre(L"KVDS.MetaData.Genre", L"KVDS.MetaData.Resolution", L"KVDS.MetaData.Title"));
}

TEST(KeyLists, PackAndUnpack) {
    const std::wstring texts[] = {L"a", L"bc"};
    CCoTaskMemBlob blob;
    ASSERT_TRUE(PackStringList(texts, blob));
    EXPECT_THAT(Bytes(blob.data, blob.data + blob.size), ElementsAre(1, 0, 'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0));
    std::vector<std::wstring> unpacked;
    ASSERT_OK(UnpackStringList(blob, unpacked));
    EXPECT_THAT(unpacked, ElementsAre(L"a", L"bc"));

    for (const Bytes& damaged : {Bytes{1, 0}, Bytes{1, 0, 0, 0, 0}, Bytes{2, 0, 0, 0}, Bytes{1, 0, 'a', 0}}) {
        blob.Assign(damaged);
        EXPECT_HR(E_INVALIDARG, UnpackStringList(blob, unpacked));
    }
}

}  // namespace
}  // namespace kvds::test
