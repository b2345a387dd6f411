#include "metadata/id3/UiLanguages.h"

#include <algorithm>
#include <ranges>

#include "foundation/SettingsKey.h"
#include "foundation/com/Registry.h"
#include "metadata/text/TextBuffers.h"

namespace kvds {
namespace {

struct UiLanguage {
    LANGID id;
    const char* windowsCode;
    const char* iso639B;
    const char* iso639T;
};

constexpr UiLanguage UiLanguageTable[] = {
    {0x0409, "ENG", "eng", "eng"}, {0x0809, "ENG", "eng", "eng"}, {0x0409, "ENU", "eng", "eng"},
    {0x1009, "ENU", "eng", "eng"}, {0x0422, "UKR", "ukr", "ukr"}, {0x0411, "JPN", "jpn", "jpn"},
    {0x0419, "RUS", "rus", "rus"}, {0x0407, "DEU", "ger", "deu"}, {0x040A, "ESP", "spa", "spa"},
    {0x040C, "FRA", "fre", "fra"}, {0x0C0C, "FRA", "fre", "fra"}, {0x0410, "ITA", "ita", "ita"},
    {0x0816, "PTG", "por", "por"}, {0x0406, "DAN", "dan", "dan"}, {0x0413, "NLD", "dut", "nld"},
    {0x0404, "CHT", "chi", "zho"}, {0x0804, "CHS", "chi", "zho"}, {0x040B, "FIN", "fin", "fin"},
    {0x040E, "HUN", "hun", "hun"}, {0x0415, "PLK", "pol", "pol"}, {0x041D, "SVE", "swe", "swe"},
    {0x0414, "NOR", "nor", "nor"}, {0x0405, "CSY", "cze", "ces"}, {0x0412, "KOR", "kor", "kor"},
    {0x0416, "PTB", "por", "por"}, {0x041B, "SKY", "slo", "slk"}, {0x0424, "SLV", "slv", "slv"},
    {0x0408, "ELL", "gre", "ell"}, {0x041F, "TRK", "tur", "tur"}, {0x041E, "THA", "tha", "tha"},
    {0x340A, "ESL", "spa", "spa"}, {0x040A, "ESP", "spa", "spa"}, {0x0C0A, "ESP", "spa", "spa"},
    {0x2C0A, "ESL", "spa", "spa"}, {0x400A, "ESL", "spa", "spa"}, {0x240A, "ESL", "spa", "spa"},
    {0x140A, "ESL", "spa", "spa"}, {0x1C0A, "ESL", "spa", "spa"}, {0x300A, "ESL", "spa", "spa"},
    {0x100A, "ESL", "spa", "spa"}, {0x480A, "ESL", "spa", "spa"}, {0x080A, "ESL", "spa", "spa"},
    {0x4C0A, "ESL", "spa", "spa"}, {0x180A, "ESL", "spa", "spa"}, {0x3C0A, "ESL", "spa", "spa"},
    {0x280A, "ESL", "spa", "spa"}, {0x500A, "ESL", "spa", "spa"}, {0x440A, "ESL", "spa", "spa"},
    {0x380A, "ESL", "spa", "spa"}, {0x200A, "ESL", "spa", "spa"}, {0x041A, "HRV", "scr", "hrv"},
    {0x0401, "ARA", "ara", "ara"}, {0x1401, "ARA", "ara", "ara"}, {0x3C01, "ARA", "ara", "ara"},
    {0x0C01, "ARA", "ara", "ara"}, {0x0801, "ARA", "ara", "ara"}, {0x2C01, "ARA", "ara", "ara"},
    {0x3401, "ARA", "ara", "ara"}, {0x3001, "ARA", "ara", "ara"}, {0x1001, "ARA", "ara", "ara"},
    {0x1801, "ARA", "ara", "ara"}, {0x2001, "ARA", "ara", "ara"}, {0x4001, "ARA", "ara", "ara"},
    {0x2801, "ARA", "ara", "ara"}, {0x1C01, "ARA", "ara", "ara"}, {0x3801, "ARA", "ara", "ara"},
    {0x2401, "ARA", "ara", "ara"}, {0x040D, "HEB", "heb", "hbr"},
};
static_assert(std::size(UiLanguageTable) == 68);

constexpr UiLanguage Unknown = {0, "", nullptr, nullptr};

constexpr const UiLanguage& RowAt(int index) {
    return index == NoLanguage ? Unknown : UiLanguageTable[index];
}

constexpr int FindRow(auto matches) {
    const auto row = std::ranges::find_if(UiLanguageTable, matches);
    return row != std::end(UiLanguageTable) ? static_cast<int>(row - UiLanguageTable) : NoLanguage;
}

constexpr int FindRowByCode(std::string_view code) {
    constexpr auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return FindRow(
        [&](const UiLanguage& row) { return std::ranges::equal(code, std::string_view(row.windowsCode), {}, upper); });
}

constexpr int g_defaultLanguage = FindRowByCode("ENG");

}  // namespace

int FindLanguageByLangId(LANGID id) {
    const int exact = FindRow([&](const UiLanguage& row) { return row.id == id; });
    if (exact != NoLanguage) return exact;
    return FindRow([&](const UiLanguage& row) { return PRIMARYLANGID(row.id) == PRIMARYLANGID(id); });
}

int FindLanguageByCode(std::string_view code) {
    return FindRowByCode(code);
}

int GetSystemDefaultLanguage() {
    return FindLanguageByLangId(GetSystemDefaultLangID());
}

const char* GetLanguageCode(int index) {
    return RowAt(index).windowsCode;
}

const char* GetLanguageIso639B(int index) {
    return RowAt(index).iso639B;
}

const char* GetLanguageIso639T(int index) {
    return RowAt(index).iso639T;
}

void AddLanguageUnique(LanguageList& list, int index) {
    const std::string_view code = GetLanguageCode(index);
    if (std::ranges::find(list, code, GetLanguageCode) == list.end()) list.push_back(index);
}

void ReadLanguagePreferences(LanguageList& list, const std::wstring& subkey) {
    DWORD type = REG_NONE;
    const auto codes = GetRegistryText(HKEY_CURRENT_USER, subkey, L"Language", &type);
    if (!codes || type != REG_SZ) return;
    for (const auto code : std::views::split(*codes, L',')) {
        if (!code.empty()) AddLanguageUnique(list, FindLanguageByCode(WideToOemString({code.begin(), code.end()})));
    }
}

LanguageList BuildLanguagePreferenceList(const wchar_t* productName) {
    LanguageList list;
    if (!IsNullOrEmpty(productName)) {
        ReadLanguagePreferences(list, std::wstring(LR"(Software\Tarno\)") + productName + LR"(\General)");
    }
    ReadLanguagePreferences(list, GetSettingsKeyPath(SharedSettingsKey));
    AddLanguageUnique(list, GetSystemDefaultLanguage());
    AddLanguageUnique(list, g_defaultLanguage);
    return list;
}

}  // namespace kvds
