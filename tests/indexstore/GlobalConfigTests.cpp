/*
 * Tests the global settings and the crawler's blacklist against registry keys of the test's own.
 * The fixture points HKEY_CURRENT_USER at a scratch key, the tests write or look up values there,
 * and the destructor undoes the redirection and deletes the key.
 */
#include <KVCommonFramework.h>

#include "foundation/com/Handles.h"
#include "foundation/com/Registry.h"
#include "support/ClassSubstitute.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

/// The user's keys are this process's own for the length of a test.
class GlobalConfig : public testing::Test {
protected:
    using Answer = std::pair<Hr, short>;

    GlobalConfig() {
        HKEY key = nullptr;
        RegCreateKeyW(HKEY_CURRENT_USER, scratch_.c_str(), &key);
        // The redirection outlasts the temporary handle, which is closed at the end of the
        // statement.
        RegOverridePredefKey(HKEY_CURRENT_USER, UniqueRegistryKey(key).get());
    }
    ~GlobalConfig() override {
        // The redirection goes first: with it, scratch_ would be looked up below the scratch key
        // itself and not be found.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        DeleteRegistryTree(HKEY_CURRENT_USER, scratch_);
    }

    Answer Ask(int item) const {
        // Starts at -1, so the expected 0 of a failed call shows that the call wrote it.
        short value = -1;
        const HRESULT result = config_->GetGlobalConfig(static_cast<KVDSGlobalConfigItem>(item), &value);
        return {{result}, value};
    }

    const std::wstring framework = LR"(Software\Tarno\KVCommonFramework)";

private:
    const std::wstring scratch_ = L"Software\\kvds" + std::to_wstring(GetCurrentProcessId());
    const ComPtr<IMediaLibraryGetGlobalConfig> config_ =
        Create<IMediaLibraryGetGlobalConfig>(CLSID_MediaLibraryGetGlobalConfig);
};

TEST_F(GlobalConfig, AsksTheCrawlerAndTheFlagSourceEachTime) {
    // Item 1 follows the crawler's Enabled value, item 3 the Flag value; until Flag exists, item 3
    // answers S_FALSE with 0.
    EXPECT_EQ(Ask(1), Answer({S_OK}, 0));
    ASSERT_OK(SetRegistryText(HKEY_CURRENT_USER, framework + L"\\Crawler", L"Enabled", L"1"));
    EXPECT_EQ(Ask(1), Answer({S_OK}, 1));
    EXPECT_EQ(Ask(2), Answer({S_OK}, 1));
    EXPECT_EQ(Ask(3), Answer({S_FALSE}, 0));
    ASSERT_OK(SetRegistryText(HKEY_CURRENT_USER, framework + L"\\Config", L"Flag", L"1"));
    EXPECT_EQ(Ask(3), Answer({S_OK}, 1));

    for (const int item : {-1, 0, 4}) EXPECT_EQ(Ask(item), Answer({E_INVALIDARG}, 0));
    const ClassSubstitute noCrawler(CLSID_KVDSCrawler, nullptr);
    EXPECT_EQ(Ask(1), Answer({REGDB_E_CLASSNOTREG}, 0));
}

TEST_F(GlobalConfig, TheCrawlerKeepsItsBlacklist) {
    const Bstr uri(L"C:\\private\\ä.mp3");
    const auto crawler = Create<IKVDSBgScannerBlacklistControl>(CLSID_KVDSCrawler);
    EXPECT_OK(crawler->AddToBlacklist(uri.Get()));
    EXPECT_TRUE(GetRegistryText(HKEY_CURRENT_USER, framework + L"\\Crawler\\Blacklist", uri.Get()));
    EXPECT_HR(E_INVALIDARG, crawler->AddToBlacklist(nullptr));
}

}  // namespace
}  // namespace kvds::test
