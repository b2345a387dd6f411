/*
 * Keeps each registration as a registry key whose path KeyOf builds from category and id. A writer
 * gathers values in memory and puts them there on Commit, while a registration reads them back at
 * each call. An enumerator lists the ids of a category once and makes a registration for the
 * current one. Writer and reader have to agree on the path and on the value names, so both take
 * them from the same helpers and constants.
 */
#include "framework/services/ProviderRegistry.h"

#include <shlwapi.h>

#include <map>

#include "foundation/com/Handles.h"
#include "foundation/com/Registry.h"
#include "framework/Cursor.h"

namespace kvds::framework {
namespace {

constexpr wchar_t RootKey[] = LR"(Software\Tarno\KVCommonFramework)";
constexpr wchar_t ProvidersKey[] = LR"(Software\Tarno\KVCommonFramework\Providers)";

// The values of a registration's key. Its attributes lie beside them, with a prefix.
constexpr wchar_t VendorValue[] = L"Vendor";
constexpr wchar_t NameValue[] = L"Name";
constexpr wchar_t VersionValue[] = L"Version";

// The prefix keeps an attribute called "Name", stored as "Attribute.Name", from overwriting the
// value "Name".
std::wstring AttributeValue(const wchar_t* name) {
    return std::wstring(L"Attribute.") + NullToEmpty(name);
}

std::wstring KeyOf(REFGUID category) {
    return std::wstring(ProvidersKey) + L'\\' + GuidToText(category);
}

// Takes the category first, as in the path, while the registry's public methods take the id first.
// Both are GUIDs, so the compiler does not notice a swap.
std::wstring KeyOf(REFGUID category, REFGUID id) {
    return KeyOf(category) + L'\\' + GuidToText(id);
}

// Touches the registry only in Commit, so a writer released before that changes nothing. The last
// text set for a name wins.
class CRegistrationWriter final : public ComObject<IKVCFProviderRegistrationWriter, IKVCFFreeThreaded> {
public:
    explicit CRegistrationWriter(std::wstring key) : key_(std::move(key)) {}

    STDMETHODIMP SetVendor(BSTR vendor) override { return Set(VendorValue, vendor); }
    STDMETHODIMP SetName(BSTR name) override { return Set(NameValue, name); }
    STDMETHODIMP SetVersion(BSTR version) override { return Set(VersionValue, version); }

    STDMETHODIMP SetAttribute(BSTR name, BSTR value) override try {
        return IsEmpty(name) ? E_INVALIDARG : Set(AttributeValue(name).c_str(), value);
    }
    CATCH_RETURN()

    STDMETHODIMP Commit() override {
        const CCritSecLock guard(&lock_);
        // A commit replaces the whole registration: without this, values of an earlier one that
        // are not set now would stay. A writer with no values therefore just removes the key.
        RETURN_IF_FAILED(DeleteRegistryTree(HKEY_LOCAL_MACHINE, key_));
        for (const auto& [name, text] : values_) {
            RETURN_IF_FAILED(SetRegistryText(HKEY_LOCAL_MACHINE, key_, name.c_str(), text));
        }
        return S_OK;
    }

private:
    HRESULT Set(const wchar_t* name, const wchar_t* text) try {
        const CCritSecLock guard(&lock_);
        // A null text is stored as an empty one, so the value exists after Commit.
        values_[name] = NullToEmpty(text);
        return S_OK;
    }
    CATCH_RETURN()

    const std::wstring key_;
    CCritSec lock_;
    std::map<std::wstring, std::wstring> values_;
};

// Holds no values of its own, so a later commit shows at the next call. A value that is not there
// gives S_FALSE and a null text. The object also serves as its own attribute collection.
class CRegistration final : public ComObject<IKVCFProviderRegistration, IKVCFProviderAttributes, IKVCFFreeThreaded> {
public:
    CRegistration(REFGUID category, REFGUID id) : id_(id), key_(KeyOf(category, id)) {}

    STDMETHODIMP GetId(GUID* id) override { return SetOut(id, id_); }
    STDMETHODIMP GetVendor(BSTR* vendor) override { return Get(VendorValue, vendor); }
    STDMETHODIMP GetName(BSTR* name) override { return Get(NameValue, name); }
    STDMETHODIMP GetVersion(BSTR* version) override { return Get(VersionValue, version); }
    STDMETHODIMP GetAttributes(IKVCFProviderAttributes** attributes) override {
        return SetOut(attributes, ComPtr<CRegistration>(this));
    }

    STDMETHODIMP GetAttribute(BSTR name, BSTR* value) override try { return Get(AttributeValue(name).c_str(), value); }
    CATCH_RETURN()

private:
    HRESULT Get(const wchar_t* name, BSTR* out) const try {
        RETURN_IF_FAILED(ClearOut(out));
        const auto text = GetRegistryText(HKEY_LOCAL_MACHINE, key_, name);
        return text ? CopyToBstr(out, *text) : S_FALSE;
    }
    CATCH_RETURN()

    const GUID id_;
    const std::wstring key_;
};

// The ids are those found at construction. A registration removed since then still turns up, but
// its values are read as missing.
class CRegistrationEnumerator final : public ComObject<IKVCFProviderRegistrationEnumerator, IKVCFFreeThreaded> {
public:
    explicit CRegistrationEnumerator(REFGUID category) : category_(category), ids_(ListIds(category)) {}

    STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) override { return ids_.MoveNext(hasCurrent); }

    STDMETHODIMP GetCurrent(IKVCFProviderRegistration** registration) override {
        RETURN_IF_FAILED(ClearOut(registration));
        const GUID* const id = ids_.Current();
        return id ? CreateObject<CRegistration>(registration, category_, *id) : E_FAIL;
    }

private:
    static std::vector<GUID> ListIds(REFGUID category) {
        HKEY key = nullptr;
        // A category that has no key is an empty list and not an error.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeyOf(category).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        const UniqueRegistryKey owner(key);

        std::vector<GUID> ids;
        wchar_t name[MAX_PATH];
        // The index counts all subkeys, including those skipped because their name is no GUID. The
        // loop ends at the first result that is not a success, as when there are no more keys.
        for (DWORD i = 0; RegEnumKeyW(key, i, name, MAX_PATH) == ERROR_SUCCESS; ++i) {
            if (GUID id; SUCCEEDED(IIDFromString(name, &id))) ids.push_back(id);
        }
        return ids;
    }

    const GUID category_;
    Cursor<GUID> ids_;
};

}  // namespace

STDMETHODIMP CProviderRegistry::CreateRegistration(REFGUID id, REFGUID category,
                                                   IKVCFProviderRegistrationWriter** writer) try {
    return CreateObject<CRegistrationWriter>(writer, KeyOf(category, id));
}
CATCH_RETURN()

STDMETHODIMP CProviderRegistry::RemoveRegistration(REFGUID id, REFGUID category) try {
    RETURN_IF_FAILED(DeleteRegistryTree(HKEY_LOCAL_MACHINE, KeyOf(category, id)));
    // Goes from the inside out, since a key can be empty only after the one below it is gone. A
    // key that still holds something is not deleted, which is expected when there are other
    // registrations, so the result is ignored.
    for (const std::wstring& key : {KeyOf(category), std::wstring(ProvidersKey), std::wstring(RootKey)}) {
        SHDeleteEmptyKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    }
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CProviderRegistry::EnumRegistrations(REFGUID category, IKVCFProviderRegistrationEnumerator** enumerator) {
    return CreateObject<CRegistrationEnumerator>(enumerator, category);
}

}  // namespace kvds::framework
