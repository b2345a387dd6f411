/*
 * Checks how metadata is extracted from a file, kept in a store and found again, as the flags of a
 * request decide. The fixture wraps reading and writing by URI. Tests recognise a stored record by
 * two marks: a comment, which a fresh extraction lacks, and an access time, which is carried over
 * into one. Later tests cover the keys derived from a URI, a source that answers by itself, and a
 * second process that shares the store.
 */
#include "access/FakeSource.h"
#include "foundation/FileTime.h"
#include "support/Extraction.h"

namespace kvds::test {
namespace {

// With no flag set nothing is extracted, so the answer is what the store holds, or null.
constexpr long Stored = 0;

class ObjectMetaData : public testing::Test {
protected:
    // Having no metadata is a success with a null result, not an exception, so callers test the
    // pointer itself.
    static ComPtr<IKVCFMetaData> Get(const std::wstring& uri, long flags, IKVCFStringList* keys = nullptr) {
        ComPtr<IKVCFMetaData> metaData;
        ThrowIfFailed(AccessorOf<IKVDSGetObjectMetaData2>(uri, Accessor::GetObjectMetaData)
                          ->GetObjectMetaData2(flags, keys, &metaData));
        return metaData;
    }

    // The interface for writing is asked for under the same accessor name as the one for reading.
    // The HRESULT is returned so that a test can expect a failure.
    static HRESULT Set(const std::wstring& uri, long flags, const ComPtr<IKVCFMetaData>& metaData) {
        return AccessorOf<IKVDSSetObjectMetaData>(uri, Accessor::GetObjectMetaData)
            ->SetObjectMetaData(flags, metaData.Get());
    }

    /// Stores what an extraction gives, with a value that no extraction gives and one that none replaces.
    void StoreMarked(long flags = 0) const {
        // Starting from a real extraction gives the record the file's current ModificationTime, so
        // ExtractIfStale takes it as up to date until the file changes.
        const auto metaData = Get(file_, ExtractAlways);
        MainOf(metaData).SetString(Key::Comment, L"marked");
        MainOf(metaData).SetLong(Key::AccessTime, 7);
        ThrowIfFailed(Set(file_, flags, metaData));
    }

    static bool IsMarked(const ComPtr<IKVCFMetaData>& metaData) { return MainOf(metaData).Has(Key::Comment); }

    static ULONGLONG TimeOf(const ComPtr<IKVCFMetaData>& metaData, const wchar_t* key) {
        return ToTicks(MainOf(metaData).GetDateTime(key));
    }

    // If the file cannot be read, the zeroed structure gives time 0.
    static FILETIME LastWriteTimeOf(const std::wstring& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    }

    const ComPtr<IUnknown> factory_ = Create<IUnknown>(CLSID_KVDSUriAccessFactory);
    const TempFolder folder_;
    // Initialised from folder_, so it must stay below it. The space, the é and the # all need
    // escaping in a URI, which makes this one file a test of that too.
    const std::wstring file_ = folder_.Write(L"my music\\a é#1.txt", "text");
};

TEST_F(ObjectMetaData, ExtractsAndStoresOnlyAsTheFlagsSay) {
    const auto accessor = AccessorOf<IKVDSGetObjectMetaData>(file_, Accessor::GetObjectMetaData);
    ComPtr<IKVCFMetaData> none;
    // Each value has at least two of the bits 0x02, 0x08 and 0x10 set (0x0A is 0x08 | 0x02), and
    // such combinations are refused. The values in the next loop have none of the three, so they
    // extract nothing and find nothing stored.
    for (const long flags : {0x0A, 0x12, 0x18, 0x1A}) EXPECT_HR(E_FAIL, accessor->GetObjectMetaData(flags, &none));
    for (const long flags : {0x00, 0x01, 0x04, 0x20}) EXPECT_FALSE(Get(file_, flags));

    for (const long flags : {ExtractIfNotStored, ExtractAlways, ExtractIfStale}) {
        // Without StoreExtracted an extraction leaves no trace: it has no index time and the store
        // is still empty. For a file that is not there even storing gives just null.
        EXPECT_FALSE(MainOf(Get(file_, flags)).Has(Key::FirstIndexedTime));
        EXPECT_FALSE(Get(file_, Stored));
        EXPECT_FALSE(Get(folder_ / L"missing", flags | StoreExtracted));
    }

    // The answer already contains the index times that are stored with it, so it equals what is
    // read back.
    const auto first = Get(file_, ExtractIfNotStored | StoreExtracted);
    EXPECT_GT(TimeOf(first, Key::FirstIndexedTime), 0u);
    EXPECT_EQ(ValuesOf(MainOf(Get(file_, Stored))), ValuesOf(MainOf(first)));

    Sleep(20);  // The clock's step.
    // Extracting without storing reports the index time of the stored record, not the present one.
    // Storing again moves LastIndexedTime on but keeps FirstIndexedTime.
    EXPECT_EQ(TimeOf(Get(file_, ExtractAlways), Key::LastIndexedTime), TimeOf(first, Key::LastIndexedTime));
    Get(file_, ExtractAlways | StoreExtracted);
    EXPECT_EQ(TimeOf(Get(file_, Stored), Key::FirstIndexedTime), TimeOf(first, Key::FirstIndexedTime));
    EXPECT_GT(TimeOf(Get(file_, Stored), Key::LastIndexedTime), TimeOf(first, Key::LastIndexedTime));
}

TEST_F(ObjectMetaData, PrefersWhatIsStoredUntilTheFileChanges) {
    StoreMarked();
    EXPECT_TRUE(IsMarked(Get(file_, ExtractIfNotStored)));
    EXPECT_TRUE(IsMarked(Get(file_, ExtractIfStale)));
    EXPECT_FALSE(IsMarked(Get(file_, ExtractAlways)));

    // A difference of a single tick makes the record stale. ExtractIfNotStored does not look at
    // the time and keeps giving the old record.
    SetLastWriteTime(file_, FromTicks(TimeOf(Get(file_, Stored), Key::ModificationTime) + 1));
    EXPECT_TRUE(IsMarked(Get(file_, ExtractIfNotStored)));
    EXPECT_FALSE(IsMarked(Get(file_, ExtractIfStale)));
    // The record is extracted anew, so the comment is gone, but the access time is taken over from
    // the store.
    EXPECT_EQ(MainOf(Get(file_, ExtractIfStale)).GetLong(Key::AccessTime), 7);
}

// A title comes from the extraction alone, so the store is not merged in and AccessTime is absent.
// FirstIndexedTime can come only from the store, and AccessTime arrives along with it.
TEST_F(ObjectMetaData, SkipsTheStoreForCertainKeysOfAFreshExtraction) {
    StoreMarked();
    for (const wchar_t* key : std::initializer_list<const wchar_t*>{Key::Title, Key::FirstIndexedTime}) {
        ComPtr<IKVCFStringList> keys;
        ASSERT_OK(CreateStringList(std::vector<std::wstring>{key}, &keys));
        EXPECT_EQ(MainOf(Get(file_, ExtractAlways, keys.Get())).Has(Key::AccessTime), Key::FirstIndexedTime == key);
    }
}

TEST_F(ObjectMetaData, KeepsWhatTheContentCannotHoldThroughEveryLaterExtraction) {
    // A text file has no place for a comment, so its bytes stay as they are. The comment has to
    // survive in the store instead, even when each round writes a new extraction over the record.
    StoreMarked(WriteIntoContent);
    EXPECT_EQ(ReadBytes(file_), ToBytes("text"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsMarked(Get(file_, ExtractAlways | StoreExtracted))) << i;

    EXPECT_HR(E_FAIL, Set(folder_ / L"missing", WriteIntoContent, CreateMetaData()));
    // The failed call must not have created the file it was to write into.
    EXPECT_EQ(GetFileAttributesW((folder_ / L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_HR(E_POINTER, Set(file_, 0, nullptr));
    // A folder has no content to write to, yet this succeeds and the record is stored.
    EXPECT_OK(Set(folder_.Path(), WriteIntoContent, CreateMetaData()));
    EXPECT_TRUE(Get(folder_.Path(), Stored));
}

TEST_F(ObjectMetaData, WritesIntoTheContentOnlyWhenAskedAndThenCountsAsUpToDate) {
    Bytes audio(4 * 417);  // Silent MPEG frames at 128 kbit/s.
    // Frames start at 0, 417, 834 and 1251. Only their first three bytes are set; the rest stays
    // zero.
    for (std::size_t frame = 0; frame < audio.size(); frame += 417) std::copy_n("\xFF\xFB\x90", 3, &audio[frame]);
    const std::wstring song = folder_.Write(L"song.mp3", audio);
    // Writing into the file moves its time from this old one to the present. The stored
    // ModificationTime has to follow, or the record would count as stale at once; the last check
    // compares the two.
    SetLastWriteTime(song, FromTicks(128'000'000'000'000'000));
    const auto metaData = Get(song, ExtractAlways);
    MainOf(metaData).SetString(Key::Title, L"New");

    // Without WriteIntoContent only the store changes, so the file is still the same byte for
    // byte.
    ASSERT_OK(Set(song, 0, metaData));
    EXPECT_EQ(ReadBytes(song), audio);
    ASSERT_OK(Set(song, WriteIntoContent, metaData));
    EXPECT_EQ(MainOf(Get(song, ExtractAlways)).GetString(Key::TitleOrFileName), L"New");
    EXPECT_VALUES(MainOf(ExtractFile(song)), {{"Title", "New"}});
    EXPECT_EQ(TimeOf(Get(song, Stored), Key::ModificationTime), ToTicks(LastWriteTimeOf(song)));
}

TEST_F(ObjectMetaData, DerivesTheSameKeysForAUriAndForAnEntry) {
    const auto album = DirectoryAt(folder_ / L"my music");
    // The empty child id names the album itself, whose URI comes without a final slash.
    const std::wstring albumUri = SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(album, L"", Accessor::SourceInfo));
    ComPtr<IKVCFMetaData> ofEntry;
    ASSERT_OK(AccessorOf<IKVDSGetObjectMetaData>(album, L"a é#1.txt", Accessor::GetObjectMetaData)
                  ->GetObjectMetaData(ExtractAlways | StoreExtracted, &ofEntry));

    EXPECT_VALUES(MainOf(ofEntry), {{"FileName", "a é#1.txt"},
                                    {"FileExtension", ".txt"},
                                    {"TitleOrFileName", "a é#1.txt"},
                                    {"ParentFolderName", "my music"}});
    EXPECT_EQ(MainOf(ofEntry).GetString(Key::ParentURI), albumUri);
    // The space becomes %20, the é its two UTF-8 bytes C3 A9, and the # becomes %23, as it would
    // otherwise begin a fragment.
    EXPECT_EQ(MainOf(ofEntry).GetString(Key::OriginalURI), albumUri + L"/a%20%C3%A9%231.txt");
    EXPECT_EQ(ValuesOf(MainOf(Get(file_, ExtractAlways))), ValuesOf(MainOf(ofEntry)));

    // A final slash stays part of FileName, but the parent is still found: its URI plus
    // "/my%20music" gives the album's URI again.
    const CPropertyHelper withSlash = MainOf(Get(albumUri + L'/', ExtractAlways));
    EXPECT_VALUES(withSlash, {{"FileName", "my music/"}, {"FileExtension", Absent}});
    EXPECT_EQ(withSlash.GetString(Key::ParentURI) + L"/my%20music", albumUri);
}

TEST_F(ObjectMetaData, TakesTheSourcesOwnAnswerAsFinal) {
    const auto own = CreateMetaData();
    const auto directory = Make<FakeDirectory>();
    // Success with no metadata is final as well: the answer is null in spite of ExtractAlways.
    // S_FALSE reaches the caller as S_OK and E_ABORT as itself. Only E_NOTIMPL lets the work go
    // on.
    const struct {
        ComPtr<FakeEntry> entry;
        HRESULT expected;
        IKVCFMetaData* metaData;
    } cases[] = {
        {Make<FakeEntry>(L"fake:a", own, S_FALSE), S_OK, own.Get()},
        {Make<FakeEntry>(L"fake:a"), S_OK, nullptr},
        {Make<FakeEntry>(L"fake:a", nullptr, E_ABORT), E_ABORT, nullptr},
        {Make<FakeEntry>(L"", nullptr, E_NOTIMPL), E_FAIL, nullptr},  // Goes on, but has no source URI.
    };
    for (const auto& [entry, expected, metaData] : cases) {
        // Set anew in each round because it refers to that round's entry. It leaves
        // GetObjectMetaData unhandled, so that the general implementation serves it and then asks
        // the fake entry.
        directory->handle = [&](auto* request, const auto&, BSTR name, VARIANT* result) {
            if (Accessor::GetObjectMetaData == name) return S_OK;
            return FakeDirectory::Complete(request, entry->AsInterface(), result);
        };
        ComPtr<IKVCFMetaData> answer;
        EXPECT_HR(expected, AccessorOf<IKVDSGetObjectMetaData>(directory, L"a", Accessor::GetObjectMetaData)
                                ->GetObjectMetaData(ExtractAlways | StoreExtracted, &answer));
        // Compares addresses: the source's own object has to come back, not a copy.
        EXPECT_EQ(answer.Get(), metaData);
    }
    // StoreExtracted was set, yet no index time or other key was added to the source's object.
    EXPECT_TRUE(ValuesOf(MainOf(own)).empty());
}

/// Run as a second process by the test below.
TEST_F(ObjectMetaData, DISABLED_StoresForAnotherProcess) {
    // Has to come before the first request, so that this process works on the parent's index.
    // _wgetenv reads the environment as it was inherited at the start.
    SetEnvironmentVariableW(L"KVCF_INDEX_FOLDER", _wgetenv(L"KVDS_TEST_INDEX"));
    EXPECT_TRUE(Get(_wgetenv(L"KVDS_TEST_FILE"), ExtractAlways | StoreExtracted));
}

TEST_F(ObjectMetaData, FindsWhatAnotherProcessStored) {
    // Asks before the other process runs, so that an answer of "nothing stored" kept in this
    // process would show up at the end.
    ASSERT_FALSE(Get(file_, Stored));
    wchar_t index[MAX_PATH]{};
    GetEnvironmentVariableW(L"KVCF_INDEX_FOLDER", index, MAX_PATH);
    SetEnvironmentVariableW(L"KVDS_TEST_INDEX", index);
    SetEnvironmentVariableW(L"KVDS_TEST_FILE", file_.c_str());

    // CreateProcessW may write to its command line, so it has to be a buffer that can be changed.
    // The first word only fills the place of the program name; the program itself is given as a
    // path.
    std::wstring command = L"child --gtest_brief --gtest_also_run_disabled_tests --gtest_filter=*.DISABLED_StoresFor*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // A null environment lets the child inherit this process's own, with the two variables set
    // above. They must therefore be set before this call.
    ASSERT_TRUE(CreateProcessW(BinaryPath(L"access_tests.exe").c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &child));
    // Both handles belong to the caller and are closed when the scope ends.
    const UniqueHandle handles[] = {UniqueHandle(child.hProcess), UniqueHandle(child.hThread)};
    WaitForSingleObject(child.hProcess, INFINITE);
    EXPECT_VALUES(MainOf(Get(file_, Stored)), {{"FileName", "a é#1.txt"}});
}

}  // namespace
}  // namespace kvds::test
