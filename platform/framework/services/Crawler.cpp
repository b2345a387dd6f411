/*
 * Reads the switches from the current user's registry and adds blacklist entries to it.
 */
#include "framework/services/Crawler.h"

#include "foundation/com/Registry.h"

namespace kvds::framework {
namespace {

constexpr wchar_t CrawlerKey[] = LR"(Software\Tarno\KVCommonFramework\Crawler)";
constexpr wchar_t BlacklistKey[] = LR"(Software\Tarno\KVCommonFramework\Crawler\Blacklist)";
constexpr wchar_t ConfigKey[] = LR"(Software\Tarno\KVCommonFramework\Config)";

bool IsOn(const wchar_t* key, const wchar_t* name) {
    // A missing value is unequal to "1" and so counts as off, as does a text like "01".
    return GetRegistryText(HKEY_CURRENT_USER, key, name) == L"1";
}

}  // namespace

STDMETHODIMP CCrawler::GetSettings(long, KVDSCrawlerSettings* settings) try {
    RETURN_IF_FAILED(ClearOut(settings));
    settings->enabled = IsOn(CrawlerKey, L"Enabled");
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CCrawler::AddToBlacklist(BSTR uri) try {
    // The URI is the name of the value and the text stays empty, so adding it twice keeps one
    // entry.
    return IsEmpty(uri) ? E_INVALIDARG : SetRegistryText(HKEY_CURRENT_USER, BlacklistKey, uri, L"");
}
CATCH_RETURN()

STDMETHODIMP CConfigFlagSource::Query() try { return IsOn(ConfigKey, L"Flag") ? S_OK : S_FALSE; }
CATCH_RETURN()

}  // namespace kvds::framework
