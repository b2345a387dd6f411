#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// The languages of the product's user interface. A language is an index into their table, or NoLanguage.

namespace kvds {

inline constexpr int NoLanguage = -1;

/// In the order of preference; no two have the same Windows code.
using LanguageList = std::vector<int>;

/// Falls back on the first language with the same primary id.
int FindLanguageByLangId(LANGID id);
/// By the Windows three-letter code, in either case.
int FindLanguageByCode(std::string_view code);
int GetSystemDefaultLanguage();

/// Empty for NoLanguage.
const char* GetLanguageCode(int index);
// The bibliographic and the terminology code of ISO 639-2; NULL for NoLanguage.
const char* GetLanguageIso639B(int index);
const char* GetLanguageIso639T(int index);

void AddLanguageUnique(LanguageList& list, int index);
/// Adds the comma-separated codes of the user's "Language" value below that key.
void ReadLanguagePreferences(LanguageList& list, const std::wstring& subkey);

/// The user's choices for the product and for all products, the system's language, then English. Reads the registry.
LanguageList BuildLanguagePreferenceList(const wchar_t* productName = nullptr);

}  // namespace kvds
