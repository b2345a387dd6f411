#include "foundation/SettingsKey.h"
#include "foundation/com/Registry.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

TEST(SettingsKey, TheUsersValueHidesTheMachinesAndTheDefaultStandsInForBoth) {
    const std::wstring path = GetSettingsKeyPath(SharedSettingsKey) + L"\\Test";
    const auto key = OpenSettingsKey(SharedSettingsKey, KEY_READ, SHREGSET_FORCE_HKCU | SHREGSET_HKLM);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetFullPath(L"Test"), L"Software\\Tarno\\Shared\\Test");
    EXPECT_EQ(key->GetString(L"Test", L"Lib", false, L"default"), L"default");

    ASSERT_OK(SetRegistryText(HKEY_LOCAL_MACHINE, path, L"Lib", L"machine"));
    EXPECT_EQ(key->GetString(L"Test", L"Lib", false, L"default"), L"machine");
    ASSERT_OK(SetRegistryText(HKEY_CURRENT_USER, path, L"Lib", L"user"));
    EXPECT_EQ(key->GetString(L"Test", L"Lib", false, L"default"), L"user");
    EXPECT_EQ(key->GetString(L"Test", L"Lib", true, L"default"), L"machine");

    const DWORD number = 0x410041;
    SHSetValueW(HKEY_CURRENT_USER, path.c_str(), L"Lib", REG_DWORD, &number, sizeof number);
    EXPECT_EQ(key->GetString(L"Test", L"Lib", false, L""), L"");

    EXPECT_OK(DeleteRegistryTree(HKEY_LOCAL_MACHINE, path));
    EXPECT_OK(DeleteRegistryTree(HKEY_CURRENT_USER, path));
    EXPECT_FALSE(OpenSettingsKey(10, KEY_READ, SHREGSET_HKLM));
}

}  // namespace
}  // namespace kvds::test
