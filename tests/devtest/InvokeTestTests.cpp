/*
 * Runs the developer test object behind CLSID_InvokeTest and judges it by its HRESULT, by the text
 * it prints and by what the index or a fake holds afterwards. Scan and OutputOf capture stdout
 * around a single call. Tests on the fixture fill and read the index with Store and Load, while
 * others put a fake class in place through ClassSubstitute. A substitute has to exist before the
 * run and outlive it, because the fake is only met while the substitute is alive.
 */
#include "common/Unimplemented.h"
#include "indexstore/IndexFixture.h"
#include "support/Access.h"
#include "support/ClassSubstitute.h"

namespace kvds::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

ComPtr<IInvokeTest> NewInvokeTest() {
    return Create<IInvokeTest>(CLSID_InvokeTest);
}

/// What the run prints; it must end with the expected result.
std::string OutputOf(HRESULT expected, const std::function<HRESULT()>& run) {
    testing::internal::CaptureStdout();
    const HRESULT result = run();
    std::string output = testing::internal::GetCapturedStdout();
    // Capturing has to end before this check, or GoogleTest's failure message, which goes to
    // stdout as well, would land in the captured text.
    EXPECT_HR(expected, result);
    return output;
}

std::string Scan(const std::wstring& uri, HRESULT expected = S_OK) {
    return OutputOf(expected, [&] { return NewInvokeTest()->RunMetaDataScanTest(Bstr(uri).Get()); });
}

/// An indexing service that holds nothing, and answers a store and a flush as it is told.
class FakeService final : public ComObject<IKVCFIndexStoreHub, IKVCFIndexStoreConnection, IKVCFIndexStoreService> {
public:
    FakeService(HRESULT store, HRESULT flush) : store_(store), flush_(flush) {}

    // One object is hub, connection and service at once, so each step of connecting answers with
    // another interface of the same object, and the two preset results need no passing on.
    // QueryInterface adds the reference that the caller then owns.
    STDMETHODIMP Connect(IKVCFIndexStoreEventSink*, IKVCFIndexStoreConnection** connection) override {
        return QueryInterface(IID_PPV_ARGS(connection));
    }
    STDMETHODIMP OpenSession(long, IKVCFIndexStoreService** session) override {
        return QueryInterface(IID_PPV_ARGS(session));
    }
    STDMETHODIMP StoreSerializedMetaData(const BYTE*, ULONG, KVCFObjectKind, const KVCFBlob*) override {
        return store_;
    }
    STDMETHODIMP Flush() override { return flush_; }
    STDMETHODIMP GetSerializedObject(BSTR, KVCFBlob*, KVCFBlob*, KVCFBlob*) override { return KVCF_E_NOT_STORED; }

    UNIMPLEMENTED(Reserved4)
    UNIMPLEMENTED(Reserved6)
    UNIMPLEMENTED(GetChildNames, BSTR, long, KVCFStringArray*)
    UNIMPLEMENTED(RemoveObject, BSTR, long, IKVCFIndexStoreCallback*)
    UNIMPLEMENTED(Listen, BSTR, long*)
    UNIMPLEMENTED(Reserved10, IUnknown*, ULONG_PTR, ULONG_PTR, IUnknown**)
    UNIMPLEMENTED(CreateCondition, BSTR, BSTR, IKVCFPropertyValue*, IUnknown*, IUnknown**)
    UNIMPLEMENTED(CombineConditions, IKVCFQueryCondition*, IKVCFQueryCondition*, KVCFCombination, IUnknown**)
    UNIMPLEMENTED(GetPropertyValues, BSTR, IKVCFQueryCondition*, IKVCFValueEnumerator**)
    UNIMPLEMENTED(Unlisten, long)

private:
    const HRESULT store_;
    const HRESULT flush_;
};

struct CountingCallback final : ComObject<IKVCFIndexStoreCallback> {
    STDMETHODIMP Notify(long, double, long count) override { return SetOut(&removed, count); }

    long removed = 0;
};

struct RecordingLaunchItem final : ComObject<IKVDSLaunchItem> {
    // S_FALSE is a success code other than S_OK, so a test can tell that the item's own result
    // came through.
    STDMETHODIMP Launch(BSTR given, long) override {
        verb = given;
        return S_FALSE;
    }

    std::wstring verb;
};

struct LaunchingFactory final : ComObject<IKVDSUriAccessFactory> {
    STDMETHODIMP GetAccessor(BSTR uri, BSTR name, VARIANT* accessor) override {
        // The request is noted before the item is handed out, so it is known even when there is
        // none.
        request = std::wstring(uri) + L' ' + name;
        return CopyToVariant(accessor, item.Get());
    }

    std::wstring request;
    // Null until a test sets it. It is read on each call, so an item may be added after the
    // factory was substituted.
    ComPtr<RecordingLaunchItem> item;
};

using DeveloperTest = IndexTest;

TEST_F(DeveloperTest, AScanReportsAndStoresEveryObjectOfTheTree) {
    const TempFolder root;
    root.Write(L"album\\song.mid", "MThd");
    // The output below counts 120 objects: these 117 notes, song.mid, the album folder and the
    // root itself. That is enough for the progress marks 50 and 100.
    for (int i = 0; i < 117; ++i) root.Write(L"note " + std::to_wstring(i) + L".txt", "text");

    const std::string output = Scan(root.Path());
    // The folder comes before the notes, and its content is indented by four spaces. The prefix
    // ends before a note's number, so the order of the notes does not matter.
    EXPECT_THAT(output, testing::StartsWith("album\\\n    song.mid\n    note "));
    EXPECT_THAT(output, HasSubstr(".txt\n\nSaving meta data for 120 objects.\n       50       100 \n\n"
                                  "Flushing... done\n\n\nTimes:\nScanning:  "));
    EXPECT_THAT(output, EndsWith(" sec\n"));

    const auto songUri =
        SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(root / L"album\\song.mid", Accessor::SourceInfo));
    ASSERT_TRUE(Load(songUri));
    EXPECT_EQ(MainOf(Load(songUri)).GetString(Key::ParentFolderName), L"album");
}

TEST_F(DeveloperTest, AScanDoesNotCostAnObjectTheValuesThatItsContentCannotHold) {
    const TempFolder root;
    const auto note = AccessorOf<IKVDSGetObjectMetaData>(root.Write(L"note.txt", "text"), Accessor::GetObjectMetaData);
    auto metaData = CreateMetaData();
    MainOf(metaData).SetString(Key::Comment, L"mine");
    // A plain text file has no field for a comment, so the value has to live outside the file. The
    // scan that follows must not drop it.
    ASSERT_OK(Query<IKVDSSetObjectMetaData>(note)->SetObjectMetaData(WriteIntoContent, metaData.Get()));

    Scan(root.Path());
    ASSERT_OK(note->GetObjectMetaData(ExtractAlways, &metaData));
    EXPECT_EQ(MainOf(metaData).GetString(Key::Comment), L"mine");
}

// GoogleTest does not let TEST and TEST_F share a suite, so this suite needs a name of its own.
TEST(DeveloperScan, AFailureIsTheResultAndTheLastLine) {
    const TempFolder root;
    EXPECT_EQ(Scan(root / L"missing", E_NOTIMPL), "Scanning not successful\n");

    // One case fails in the store and the other only in the flush, with the same code and last
    // line. The folder is empty, yet the store is reached, because the root itself gets saved.
    for (const auto& [store, flush] : {std::pair{STG_E_MEDIUMFULL, S_OK}, {S_OK, STG_E_MEDIUMFULL}}) {
        const ClassSubstitute service(CLSID_KVCFIndexStoreHub, Make<FakeService>(store, flush)->AsInterface());
        const std::string output = Scan(root.Path(), STG_E_MEDIUMFULL);
        EXPECT_THAT(output, EndsWith(" sec\nScanning not successful\n"));
        EXPECT_THAT(output, Not(HasSubstr("done")));
    }
}

TEST_F(DeveloperTest, RemovesWithTheCallersCallbackOrNoneButNoOtherObject) {
    const auto test = NewInvokeTest();
    const Bstr first(L"file:///C:/first.mp3"), second(L"file:///C:/second.mp3");
    Store(first.ToString());
    Store(second.ToString());

    // The test object serves as something that is no callback. It has to be refused before
    // anything is removed, so the first object must still load.
    EXPECT_HR(E_INVALIDARG, test->RunCallbackTest(first.Get(), test.Get()));
    EXPECT_TRUE(Load(first.ToString()));

    const auto callback = Make<CountingCallback>();
    EXPECT_OK(test->RunCallbackTest(first.Get(), callback.Get()));
    EXPECT_EQ(callback->removed, 1);
    EXPECT_OK(test->RunCallbackTest(second.Get(), nullptr));
    EXPECT_FALSE(Load(first.ToString()) || Load(second.ToString()));
}

TEST(DeveloperRuns, LaunchOpensTheRootOfDriveC) {
    const auto factory = Make<LaunchingFactory>();
    const ClassSubstitute substitute(CLSID_KVDSUriAccessFactory, factory.Get());
    // The factory has no item yet, so the run has to report a failure.
    EXPECT_HR(E_FAIL, NewInvokeTest()->RunLaunchItemTest());

    factory->item = Make<RecordingLaunchItem>();
    EXPECT_HR(S_FALSE, NewInvokeTest()->RunLaunchItemTest());
    EXPECT_EQ(factory->request, L"file:///C:/ KVDS.Accessor.LaunchItem");
    EXPECT_EQ(factory->item->verb, L"open");
}

TEST(DeveloperRuns, TheStressThreadsEndAndLeaveNothingBehind) {
    EXPECT_OK(NewInvokeTest()->RunPlaylistManagerTest());
    const std::string dots = OutputOf(S_OK, [] { return NewInvokeTest()->RunAccessorThreadTest(); });
    // The size matters too, because the search below also gives npos for an empty string.
    EXPECT_GE(dots.size(), 2u);
    EXPECT_EQ(dots.find_first_not_of('.'), dots.npos);
    // Has to come last: the test objects of both runs are released by now, so whatever still keeps
    // the module loaded was left behind.
    EXPECT_OK(CanUnloadNow());
}

}  // namespace
}  // namespace kvds::test
