#include <sqlite3.h>

#include <atomic>

#include "foundation/indexing/PropertySetWriter.h"
#include "foundation/properties/KeyLists.h"
#include "foundation/text/Text.h"
#include "foundation/uri/UrlEscaping.h"
#include "indexstore/IndexFixture.h"
#include "support/Access.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

/// Counts the notices for one URI.
class Subscriber final : public CIndexStoreListener {
public:
    // Listening yields the cookie that ties this object to the URI; a null URI stands for the
    // whole store. The subscriber must outlive its registration, which the destructor ends.
    Subscriber(const ComPtr<CIndexStoreClient>& client, const wchar_t* uri) : client_(client) {
        ThrowIfFailed(client_->Listen(Bstr(uri).Get(), &cookie));
        ThrowIfFailed(client_->AddListener(cookie, this));
    }
    ~Subscriber() { client_->RemoveListener(cookie); }

    void OnIndexStoreEvent(ULONG) override { ++notices; }
    bool Reaches(int count) const {
        return Eventually([&] { return notices >= count; });
    }

    long cookie = 0;
    // Atomic because the waiting test reads it while notices may come in on another thread.
    std::atomic<int> notices = 0;

private:
    // Holds its own reference, so the destructor can still deregister if the fixture lets go of
    // its client.
    const ComPtr<CIndexStoreClient> client_;
};

/// Another process that stores objects in the folder C:\NAME.
class Writer {
public:
    Writer(const wchar_t* name, int count) {
        // Kept in a variable because CreateProcessW may write to the command line it is given.
        std::wstring command = Format(L"\"%s\" %s %d", BinaryPath(L"index_writer.exe").c_str(), name, count);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &started)) {
            ThrowIfFailed(ResultFromLastError());
        }
        CloseHandle(started.hThread);
        process_.reset(started.hProcess);
    }
    // Ends a writer that is still running and waits until it is really gone. After a normal end
    // the termination has no effect.
    ~Writer() {
        TerminateProcess(process_.get(), 1);
        Finish();
    }

    // Waits without a time limit, so only call it for a writer with a finite count. The exit code
    // carries the result of the writer's work.
    HRESULT Finish() const {
        DWORD code = 0;
        WaitForSingleObject(process_.get(), INFINITE);
        GetExitCodeProcess(process_.get(), &code);
        return static_cast<HRESULT>(code);
    }

private:
    UniqueHandle process_;
};

class IndexStore : public IndexTest {
protected:
    // Something that is not stored yields an empty list, just like an entry without children.
    Texts Children(const std::wstring& uri) const {
        CCoTaskMemStringArray names;
        const HRESULT result = client->GetChildNames(Bstr(uri).Get(), 2, &names);
        if (result != KVCF_E_NOT_STORED) ThrowIfFailed(result);
        Texts texts;
        for (ULONG i = 0; i < names.count; ++i) texts.push_back(names.GetAt(i));
        return texts;
    }

    /// The paths below the folder as a directory finds them, those of folders with a "/" at the end.
    Texts Walk(const std::wstring& uri = L"kvdsis://user/", const std::wstring& path = L"") const {
        Texts paths;
        for (const std::wstring& name : Children(uri)) {
            // Names may hold characters such as % or #, which would change the meaning of the URI
            // if they were not escaped.
            const std::wstring child = uri + EscapeUrlComponent(name.c_str());
            ComPtr<IKVCFPropertyContainer> container;
            ThrowIfFailed(client->GetObject(Bstr(child).Get(), nullptr, &container, nullptr));
            const CPropertyHelper entry(container.Get());
            EXPECT_EQ(entry.GetString(Key::FileName), name);
            const bool isDirectory = entry.GetBoolean(Key::IsDirectory);
            paths.push_back(path + name + (isDirectory ? L"/" : L""));
            // The contents follow straight after their folder, so the result lists paths depth
            // first.
            if (isDirectory) std::ranges::copy(Walk(child + L'/', path + name + L'/'), std::back_inserter(paths));
        }
        return paths;
    }

    /// Makes the store enter the properties of all its objects.
    void RunAQuery() const {
        ComPtr<IKVCFValueEnumerator> values;
        ThrowIfFailed(client->GetPropertyValues(Key::Album, nullptr, &values));
    }

    /// Asks the file itself.
    std::string Inspect(const char* sql) const {
        sqlite3* database = nullptr;
        sqlite3_open(ToUtf8(folder / L"Objects.db").c_str(), &database);
        std::string answer;
        // Appends the first column of each row with nothing in between, so the answers of several
        // statements run together. That column must not be NULL.
        const auto collect = [](void* text, int, char** values, char**) {
            *static_cast<std::string*>(text) += values[0];
            return 0;
        };
        EXPECT_EQ(sqlite3_exec(database, sql, collect, &answer, nullptr), SQLITE_OK);
        sqlite3_close(database);
        return answer;
    }
};

TEST_F(IndexStore, GivesBackMetaDataAndKeyListUntilTheyAreReplaced) {
    // The escapes and the apostrophe must survive storing, since the same text is used to find the
    // object again.
    const Bstr uri(L"http://radio/it's%20100%25");
    const auto metaData = Describe(uri.Get(), {{Key::Title, L"Ёлка"}});
    ASSERT_OK(metaData->AddStream(-1));
    StreamOf(metaData, 0).SetDimension(Key::Resolution, {640, 480});
    CCoTaskMemBlob keyList;
    ASSERT_TRUE(PackStringList(Texts{L"one", L"two"}, keyList));
    ASSERT_OK(client->StoreMetaData(metaData.Get(), ObjectKindItem, &keyList));
    ASSERT_OK(client->Flush());

    // The old client is released before the new one is made, so the answers come from what was
    // flushed and not from the first client object.
    client.Reset();
    client = NewIndexClient();
    ComPtr<IKVCFMetaData> stored;
    CCoTaskMemBlob storedKeys;
    ASSERT_OK(client->GetObject(uri.Get(), &stored, nullptr, &storedKeys));
    EXPECT_EQ(MainOf(stored).GetString(Key::Title), L"Ёлка");
    EXPECT_EQ(StreamOf(stored, 0).GetDimension(Key::Resolution), (Dimension{640, 480}));
    EXPECT_TRUE(std::ranges::equal(storedKeys.Bytes(), keyList.Bytes()));

    // The second store carries neither title nor key list, and both must disappear: storing
    // replaces and does not merge.
    keyList.Free();
    ASSERT_OK(client->StoreMetaData(Describe(uri.Get()).Get(), ObjectKindItem, &keyList));
    storedKeys.Free();
    ASSERT_OK(client->GetObject(uri.Get(), &stored, nullptr, &storedKeys));
    EXPECT_FALSE(MainOf(stored).Has(Key::Title));
    EXPECT_EQ(storedKeys.size, 0u);
    // The stored URI begins with this one, but a web address has no parent entries and does not
    // appear in the tree either.
    EXPECT_HR(KVCF_E_NOT_STORED, client->GetObject(Bstr(L"http://radio/").Get(), nullptr, nullptr, nullptr));
    EXPECT_THAT(Walk(), testing::IsEmpty());
}

TEST_F(IndexStore, KnowsAFileHoweverItsUriIsSpelled) {
    // Each row spells one file in several ways, and only the first spelling is stored. Escapes are
    // undone once: %2520 becomes the literal %20 in the name. The id 1 belongs to the first object
    // stored in a new index.
    const Texts spellings[] = {
        {L"file:///C:/My%20Music/%C3%A4%2520.mp3", L"c:\\My Music\\ä%20.mp3",
         L"FILE://localhost/c|/My Music/ä%2520.mp3", L"C:\\..\\x\\..\\My Music\\.\\ä%20.mp3",
         L"KVDSIS://USER/C%3A/My%20Music/%c3%a4%2520.mp3", L"kvdsisid://1"},
        {L"\\\\NAS\\share\\a", L"file://nas/share/a/", L"file:////nas/share/a", L"kvdsis://user/nas/share/a"},
    };
    for (const Texts& uris : spellings) {
        Store(uris.front());
        for (const std::wstring& uri : uris) {
            const auto found = Load(uri);
            EXPECT_EQ(found ? MainOf(found).GetString(Key::OriginalURI) : L"", uris.front()) << uri;
        }
    }
    // Near misses that must find nothing: a name unescaped twice, a folder, another letter case in
    // the path, a server name read as a local folder, and the number 2^64 + 1, which would wrap to
    // id 1 in 64 bits.
    for (const wchar_t* other : {L"C:\\My Music\\ä .mp3", L"C:\\My Music", L"\\\\nas\\share\\A", L"file:///nas/share/a",
                                 L"kvdsis://username/share/a", L"kvdsis://other/nas/share/a", L"kvdsisid://1x",
                                 L"kvdsisid://18446744073709551617", L"file://nas/share/a%00", L"file://", L"%"}) {
        EXPECT_FALSE(Load(other)) << other;
    }
}

TEST_F(IndexStore, StoringUnderAStoreUriKeepsWhereTheObjectIs) {
    Store(L"C:\\a.mp3");
    // The object is addressed by its place in the tree. Its original URI must stay the file path,
    // and the other properties must come through the exchange unharmed.
    Store(L"kvdsis://user/C%3A/a.mp3", {{Key::Album, L"Before the URI"}, {Key::Title, L"After it"}});
    const CPropertyHelper stored = MainOf(Load(L"kvdsisid://1"));
    EXPECT_EQ(stored.GetString(Key::OriginalURI), L"C:\\a.mp3");
    EXPECT_EQ(stored.GetString(Key::Album), L"Before the URI");
    EXPECT_EQ(stored.GetString(Key::Title), L"After it");
    // The drive is in the tree only as the parent of the file, so there is no object to replace.
    EXPECT_HR(KVCF_E_NOT_STORED, client->StoreMetaData(Describe(L"kvdsis://user/C%3A").Get(), ObjectKindItem, nullptr));
}

class RemovalReport final : public ComObject<IKVCFIndexStoreCallback> {
public:
    STDMETHODIMP Notify(long, double, long count) override { return SetOut(&removed, count); }

    // Stays -1 if the store never reports, which tells that case from a report of zero.
    long removed = -1;
};

TEST_F(IndexStore, TreeMirrorsTheStoredFiles) {
    // The names a b and a0 begin like the folder a. A space sorts just before the slash and 0
    // right after it, so a sloppy range over the paths below a would catch them.
    for (const wchar_t* uri :
         {L"C:\\a\\1", L"C:\\a\\deep\\2", L"C:\\a b", L"C:\\a0", L"C:\\100% #日本", L"\\\\nas\\s\\3"}) {
        Store(uri);
    }
    // The folder already has children in the tree, and storing it must not add a second entry. The
    // other one brings its drive along as a parent.
    StoreAs(Describe(L"C:\\a\\"), ObjectKindContainer);
    StoreAs(Describe(L"file:///D:/empty"), ObjectKindContainer);
    EXPECT_EQ(Walk(), (Texts{L"C:/", L"C:/100% #日本", L"C:/a/", L"C:/a/1", L"C:/a/deep/", L"C:/a/deep/2", L"C:/a b",
                             L"C:/a0", L"D:/", L"D:/empty/", L"nas/", L"nas/s/", L"nas/s/3"}));
    // The server has an entry because of the file below it, but no metadata of its own.
    EXPECT_FALSE(Load(L"kvdsis://user/nas"));

    // With flags 0 the object of the folder goes, while the entry stays as parent of what lies
    // below.
    EXPECT_OK(Remove(L"C:\\a", 0));
    EXPECT_THAT(Children(L"kvdsis://user/C%3A/a"), ElementsAre(L"1", L"deep"));
    const auto report = Make<RemovalReport>();
    // The flag 1 takes the subtree. Two objects are reported, 1 and deep\2, as the folder's own is
    // already gone.
    EXPECT_OK(client->RemoveObject(Bstr(L"kvdsis://user/C%3A/a").Get(), 1, report.Get()));
    EXPECT_EQ(report->removed, 2);
    // The last file takes its empty parents with it, whereas D:\empty stays below because it was
    // stored itself.
    EXPECT_OK(Remove(L"file://nas/s/3"));
    EXPECT_HR(S_FALSE, Remove(L"file://nas/s/3"));
    EXPECT_EQ(Walk(), (Texts{L"C:/", L"C:/100% #日本", L"C:/a b", L"C:/a0", L"D:/", L"D:/empty/"}));
    EXPECT_HR(KVCF_E_NOT_STORED, client->GetObject(Bstr(L"kvdsis://user/nas").Get(), nullptr, nullptr, nullptr));

    Store(L"http://radio/");
    RunAQuery();
    // Clearing the tree leaves the web address, which is not part of it, and the root, which
    // exists even when empty. In the file one object with one property remains.
    EXPECT_OK(Remove(L"kvdsis://user/"));
    EXPECT_OK(client->GetObject(Bstr(L"kvdsis://user").Get(), nullptr, nullptr, nullptr));
    EXPECT_EQ(Inspect("SELECT uri FROM objects; SELECT count(*) FROM properties"), "http://radio/1");
}

TEST_F(IndexStore, RefusesWhatCouldNotBeReadBack) {
    EXPECT_HR(E_INVALIDARG, client->StoreMetaData(CreateMetaData().Get(), ObjectKindItem, nullptr));
    const auto metaData = Describe(L"C:\\a");
    const CPropertyHelper main = MainOf(metaData);
    // An empty date and a multilingual text without entries add further kinds of values to the
    // serialized form.
    main.SetDateTime(Key::CreationTime, {});
    main.SetValue(Key::Keywords, main.GetFactory().CreateValue(L"KVCF.PVT.MultiLangString").Get());
    CCoTaskMemBlob blob;
    ASSERT_OK(SerializeContainerList(metaData.Get(), &blob));

    // No shortened form may pass, from zero bytes up to one byte less than the whole.
    for (ULONG size = 0; size < blob.size; ++size) {
        EXPECT_HR(E_INVALIDARG, client->StoreSerializedMetaData(blob.data, size, ObjectKindItem, nullptr)) << size;
    }
    // Damages one byte at a time. The store may accept the result, for a changed character can
    // still be valid, but then loading must not fail; a refusal must be E_INVALIDARG.
    for (ULONG i = 0; i < blob.size; ++i) {
        Bytes damaged(blob.data, blob.data + blob.size);
        damaged[i] = 0xFF;
        const HRESULT result = client->StoreSerializedMetaData(damaged.data(), blob.size, ObjectKindItem, nullptr);
        if (result != S_OK) {
            EXPECT_HR(E_INVALIDARG, result) << i;
        }
        EXPECT_NO_THROW(Load(L"C:\\a")) << i;
    }
}

TEST_F(IndexStore, LeavesAFileThatItCannotReadAlone) {
    const std::string content(5000, 'x');
    const std::wstring path = folder.Write(L"Objects.db", content);
    // The file is no database. The call must fail and leave its content as it was, byte for byte.
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT), Remove(L"C:\\a"));
    EXPECT_EQ(ReadBytes(path), ToBytes(content));

    DeleteFileW(path.c_str());
    // Opening creates the missing file, so this makes a database whose only peculiarity is its
    // version number, which the store must refuse.
    Inspect("PRAGMA user_version = 2");
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_REVISION_MISMATCH), Remove(L"C:\\a"));
}

TEST_F(IndexStore, IsNotOverwrittenByAnExtractionWhenWhatItHoldsCannotBeRead) {
    const std::wstring path = folder.Write(L"song.txt", "text");
    const std::wstring uri = SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(path, Accessor::SourceInfo));
    const BYTE damaged[] = {1, 2, 3};
    const KVCFBlob keyList{const_cast<BYTE*>(damaged), sizeof damaged};
    // The store takes the key list as it comes; the accessor below is the one that has to make
    // sense of it.
    ASSERT_OK(client->StoreMetaData(Describe(uri, {{Key::Comment, L"mine"}}).Get(), ObjectKindItem, &keyList));

    const auto accessor = AccessorOf<IKVDSGetObjectMetaData>(path, Accessor::GetObjectMetaData);
    ComPtr<IKVCFMetaData> extracted;
    // The caller gets freshly extracted metadata, yet it must not be stored in spite of the flag,
    // so the comment survives.
    ASSERT_OK(accessor->GetObjectMetaData(ExtractIfNotStored | StoreExtracted, &extracted));
    EXPECT_EQ(MainOf(extracted).GetString(Key::FileName), L"song.txt");
    EXPECT_EQ(MainOf(Load(uri)).GetString(Key::Comment), L"mine");

    // Nothing stored at all is no such case.
    const std::wstring other = folder.Write(L"other.txt", "text");
    ASSERT_OK(AccessorOf<IKVDSGetObjectMetaData>(other, Accessor::GetObjectMetaData)
                  ->GetObjectMetaData(ExtractIfNotStored | StoreExtracted, &extracted));
    EXPECT_TRUE(Load(SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(other, Accessor::SourceInfo))));
}

TEST_F(IndexStore, NoticesReachThoseWhomTheyConcern) {
    // Notices go out in the order of listening, so that the last subscriber's vouches for those of the others.
    const Subscriber music(client, L"kvdsis://user/C%3A/music");
    const Subscriber ended(client, nullptr);
    const Subscriber all(client, nullptr);
    ComPtr<IKVCFIndexStoreService> session;
    ASSERT_OK(client->GetSession(&session));
    // Ends the listening through the service while the listener is still registered with the
    // client. The cookie is spent after that.
    EXPECT_OK(session->Unlisten(ended.cookie));
    EXPECT_HR(E_INVALIDARG, session->Unlisten(ended.cookie));

    Store(L"C:\\music\\album\\1");
    ASSERT_TRUE(all.Reaches(1));
    // Shares the beginning of its name with the watched folder but does not lie in it. Once the
    // last subscriber has heard of it, the count of the first can be checked.
    Store(L"C:\\musical");
    ASSERT_TRUE(all.Reaches(2));
    EXPECT_EQ(music.notices, 1);
    EXPECT_HR(S_FALSE, Remove(L"C:\\music\\other"));
    // Removing a parent concerns the watched folder too, since its contents go along.
    EXPECT_OK(Remove(L"C:\\"));
    ASSERT_TRUE(all.Reaches(3));
    EXPECT_EQ(music.notices, 2);
    EXPECT_EQ(ended.notices, 0);
}

TEST_F(IndexStore, HearsOfAndFindsWhatAnotherProcessStored) {
    const Subscriber all(client, nullptr);
    // The object was not stored through this client, so both the notice and the object must come
    // from the other process.
    ASSERT_OK(Writer(L"other", 1).Finish());
    EXPECT_TRUE(all.Reaches(1));
    EXPECT_TRUE(Load(L"C:\\other\\0"));
}

TEST_F(IndexStore, ProcessesCreateAndFillItTogetherAndMayBeKilled) {
    // Both start while the folder holds no database, so they may meet in creating it, and they
    // keep writing during the kills below.
    const Writer steady[] = {{L"one", 300}, {L"two", 300}};
    for (const wchar_t* name : {L"killed", L"killedToo"}) {
        // Destroyed at the end of each pass, which kills it in the midst of its work, once at
        // least 20 of its objects are visible.
        const Writer endless(name, INT_MAX);
        ASSERT_TRUE(Eventually([&] { return Children(L"kvdsis://user/C:/" + std::wstring(name)).size() >= 20; }));
    }
    for (const Writer& writer : steady) EXPECT_OK(writer.Finish());

    Store(L"C:\\afterwards", {{Key::Album, L"ours"}});
    EXPECT_EQ(Children(L"kvdsis://user/C:/one").size() + Children(L"kvdsis://user/C:/two").size(), 600u);
    // Properties are entered when a query needs them, so their number is only meaningful after
    // this. Each object here has two, such as the URI and the album of the one stored last.
    RunAQuery();
    EXPECT_EQ(Inspect("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Inspect("SELECT count(*) FROM properties"), Inspect("SELECT 2 * count(*) FROM objects"));
}

}  // namespace
}  // namespace kvds::test
