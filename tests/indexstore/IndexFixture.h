/*
 * Gives the index store tests an isolated store and short helpers to fill, read and clear it. The
 * fixture points an environment variable at a fresh temporary folder and then creates its client,
 * so a test starts with nothing stored. Metadata is built around an original URI and passes in and
 * out through that client. Storing and loading throw on failure, while removal hands its result to
 * the test.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "foundation/indexing/IndexStoreClient.h"
#include "support/MetaData.h"
#include "support/Test.h"

namespace kvds::test {

using Texts = std::vector<std::wstring>;
using TextValues = std::vector<std::pair<const wchar_t*, std::wstring>>;

inline ComPtr<CIndexStoreClient> NewIndexClient() {
    ComPtr<CIndexStoreClient> client;
    ThrowIfFailed(CreateIndexStoreClient(client.GetAddressOf()));
    return client;
}

inline ComPtr<IKVCFMetaData> Describe(const std::wstring& uri, const TextValues& values = {}) {
    const auto metaData = CreateMetaData();
    const CPropertyHelper main = MainOf(metaData);
    main.SetString(Key::OriginalURI, uri);
    for (const auto& [key, text] : values) main.SetString(key, text);
    return metaData;
}

/// Waits for what another thread brings about; false when it takes far too long.
inline bool Eventually(const std::function<bool()>& holds) {
    constexpr DWORD PatienceMilliseconds = 60'000;
    // Unsigned subtraction keeps the wait right when the tick count wraps: from 0xFFFFFF00 to
    // 0x100 is 0x200, so 512 milliseconds.
    for (const DWORD start = GetTickCount(); !holds(); Sleep(2)) {
        if (GetTickCount() - start > PatienceMilliseconds) return false;
    }
    return true;
}

/// Runs the work on that many threads of the multithreaded apartment at once.
inline void RunTogether(int count, const std::function<void(int)>& work) {
    std::vector<std::unique_ptr<CThread>> threads;
    for (int i = 0; i < count; ++i) {
        // The index is copied because the loop moves on while the thread runs; the work is only
        // borrowed.
        const auto routine = [&work, i] {
            const ApartmentScope apartment(COINIT_MULTITHREADED);
            work(i);
            return DWORD{S_OK};
        };
        ASSERT_TRUE(threads.emplace_back(std::make_unique<CThread>(routine, nullptr))->Start());
    }
    for (const auto& thread : threads) {
        thread->Join(INFINITE);
        EXPECT_OK(static_cast<HRESULT>(thread->GetExitCode()));
    }
}

/// While it lives, new clients get an empty index store.
class FreshIndexFolder : public TempFolder {
public:
    FreshIndexFolder() {
        GetEnvironmentVariableW(Variable, previous_, MAX_PATH);
        SetEnvironmentVariableW(Variable, Path().c_str());
    }
    ~FreshIndexFolder() { SetEnvironmentVariableW(Variable, previous_); }

private:
    static constexpr wchar_t Variable[] = L"KVCF_INDEX_FOLDER";

    wchar_t previous_[MAX_PATH]{};
};

/// A test with an empty index store and a client of it.
class IndexTest : public testing::Test {
protected:
    void StoreAs(const ComPtr<IKVCFMetaData>& metaData, KVCFObjectKind kind) const {
        ThrowIfFailed(client->StoreMetaData(metaData.Get(), kind, nullptr));
    }
    void Store(const std::wstring& uri, const TextValues& values = {}) const {
        StoreAs(Describe(uri, values), ObjectKindItem);
    }

    /// NULL when nothing is stored.
    ComPtr<IKVCFMetaData> Load(const std::wstring& uri) const {
        ComPtr<IKVCFMetaData> metaData;
        const HRESULT result = client->GetObject(Bstr(uri).Get(), &metaData, nullptr, nullptr);
        // NULL also comes back for a folder that exists only through the files below it: the call
        // succeeds but has no metadata to give.
        if (result != KVCF_E_NOT_STORED) ThrowIfFailed(result);
        return metaData;
    }

    HRESULT Remove(const std::wstring& uri, long flags = 1) const {
        return client->RemoveObject(Bstr(uri).Get(), flags, nullptr);
    }

    // Must stay ahead of the client. Members are built in this order, so the variable is set
    // before the client is created; they are destroyed in reverse, so the client goes before the
    // variable is restored.
    const FreshIndexFolder folder;
    ComPtr<CIndexStoreClient> client = NewIndexClient();
};

}  // namespace kvds::test
