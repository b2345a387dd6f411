#include "foundation/SettingsKey.h"
#include "foundation/com/Registry.h"
#include "metadata/id3/Tags.h"
#include "metadata/id3/UiLanguages.h"

namespace kvds::test {
namespace {

class Languages : public testing::Test {
protected:
    ~Languages() override { SHDeleteValueW(HKEY_CURRENT_USER, key_.c_str(), L"Language"); }

    void Choose(const wchar_t* codes) { ThrowIfFailed(SetRegistryText(HKEY_CURRENT_USER, key_, L"Language", codes)); }

    const std::wstring key_ = GetSettingsKeyPath(SharedSettingsKey);
};

TEST_F(Languages, AreListedOnceEachInTheUsersOrder) {
    EXPECT_EQ(FindLanguageByLangId(0x0409), 0);
    EXPECT_EQ(FindLanguageByLangId(0x0807), 7);
    EXPECT_EQ(FindLanguageByLangId(0x0436), NoLanguage);

    Choose(L"enu,,ESP, DEU,DEUTSCH,ENG,heb,esp");
    EXPECT_EQ(BuildLanguagePreferenceList(), (LanguageList{2, 8, NoLanguage, 0, 67}));

    SHSetValueW(HKEY_CURRENT_USER, key_.c_str(), L"Language", REG_EXPAND_SZ, L"DEU", sizeof L"DEU");
    EXPECT_EQ(BuildLanguagePreferenceList(), LanguageList{0});
}

TEST_F(Languages, DecideWhichCommentIsReadAndHowANewOneIsMarked) {
    std::string comments = Frame3("COMM", Comment("deu", "data", "iTunNORM"));
    for (const char* language : {"ita", "eng", "deu", "fre"}) comments += Frame3("COMM", Comment(language, language));
    const auto values = NoValues();
    MainOf(values).SetString(Key::Comment, L"new");

    const std::tuple<const wchar_t*, const char*, std::string> cases[] = {
        {L"DEU", "deu", "ger"}, {L"FRA,DEU", "fre", "fre"}, {L"JPN,DEU", "eng", "jpn"}, {L"XXX", "eng", "\0\0\0"s}};
    for (const auto& [choice, read, marked] : cases) {
        Choose(choice);
        EXPECT_VALUES(MainOf(Read(Tag(3, comments) + Audio)), {{"Comment", read}});
        EXPECT_TRUE(Written(Audio, values).starts_with(Tag(3, Frame3("COMM", Comment(marked, "new")), 1024)));
    }
}

}  // namespace
}  // namespace kvds::test
