#include "indexstore/DirectoryFixture.h"
#include "support/ClassSubstitute.h"

namespace kvds::test {
namespace {

using IndexTree = DirectoryTest;

TEST_F(IndexTree, MirrorsTheStoredFilesWhateverTheirNames) {
    // The %41 is part of the name. Unescaping it once too often would turn it into an A.
    const std::wstring awkward = L"東京 'live' 100%41 #1";
    Store(L"C:\\Music\\" + awkward + L"\\a.mp3", {{Key::Title, L"Found"}});
    Store(L"C:\\Music\\b.mp3");

    const Directory root = DirectoryAt(L"KVDSIS://USER/");
    EXPECT_EQ(NamesOf(root), Texts{L"C:"});
    const Directory music = Open(Open(root, L"C:"), L"Music");
    EXPECT_EQ(NamesOf(music), (Texts{L"b.mp3", awkward}));
    EXPECT_EQ(AttributesOf(music, L"b.mp3"), EntryItem);
    EXPECT_EQ(AttributesOf(music, awkward), EntryContainer);
    // The folder was never stored, only the file in it, so there is nothing to hand out.
    EXPECT_FALSE(MetaDataOf(music, awkward));
    EXPECT_EQ(MainOf(MetaDataOf(Open(music, awkward), L"a.mp3")).GetString(Key::Title), L"Found");

    // The URI that an entry reports must open the same folder again, which needs correct escaping
    // of the name.
    const auto uri = SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(music, awkward, Accessor::SourceInfo));
    EXPECT_EQ(ChildIdsOf(DirectoryAt(uri)), Texts{L"a.mp3"});
    EXPECT_HR(E_NOTIMPL, TryAccessor(music, awkward, Accessor::SubscribeEvents));
}

TEST_F(IndexTree, AnEntryOpensTheFileThatItWasIndexedFrom) {
    std::wstring path = folder.Write(L"song.txt", "the content");
    Store(path);
    // Makes the rest of the URI out of the file path, so the stream is opened by way of the index
    // entry and not by the path.
    std::ranges::replace(path, L'\\', L'/');
    EXPECT_EQ(ReadText(AccessorOf<IStream>(L"kvdsis://user/" + path, Accessor::Stream)), "the content");
}

TEST_F(IndexTree, EntriesAndVirtualDirectoriesHaveNoTimesAndSizesOfTheirOwn) {
    Store(L"C:\\a.mp3");
    ComPtr<IKVDSVirtualDirectory> virtualDirectory;
    ASSERT_OK(factory->CreateVirtualDirectory(&virtualDirectory));
    // An index entry reports a size of all ones, a virtual directory zero.
    const std::tuple<Directory, const wchar_t*, ULONGLONG> cases[] = {
        {DirectoryAt(L"kvdsis://user/C%3A"), L"a.mp3", ~0ULL},
        {virtualDirectory, L"", 0},
    };
    for (const auto& [directory, childId, size] : cases) {
        const auto info = AccessorOf<IKVDSDirEntryBasicInfo>(directory, childId, Accessor::BasicInfo);
        // Starts at a value that neither case expects, so a call that writes nothing is noticed.
        ULONGLONG found = 1;
        EXPECT_OK(info->GetSize(&found));
        EXPECT_EQ(found, size);
        FILETIME times[2] = {};
        // One missing pointer makes the call fail, but the other two times must still be filled,
        // with all bits set.
        EXPECT_HR(E_POINTER, info->GetTimes(&times[0], nullptr, &times[1]));
        for (const FILETIME& time : times) EXPECT_EQ(time.dwLowDateTime & time.dwHighDateTime, 0xFFFFFFFFu);
    }
}

TEST_F(IndexTree, TheProviderSaysWhyItDoesNotServe) {
    Store(L"C:\\a.mp3");
    // Separates the reasons: a URI of no use, a foreign scheme, an accessor not offered, a folder
    // that is not in the index, and a file asked for as a directory. Basic info succeeds even for
    // a place under which no directory can be opened.
    const std::tuple<const wchar_t*, const wchar_t*, HRESULT> cases[] = {
        {L"", Accessor::MetaDataControl, KVDS_E_URI_NOT_USABLE},
        {L"kvdsis://other/C%3A", Accessor::Directory, KVDS_E_URI_NOT_USABLE},
        {L"kvdsis://other/x", Accessor::BasicInfo, S_OK},
        {L"file:///C:/", Accessor::Directory, KVDS_E_SCHEME_NOT_SERVED},
        {L"kvdsis://user/", Accessor::BasicDirEntry, KVDS_E_ACCESSOR_NOT_SERVED},
        {L"kvdsis://user/", L"kvds.accessor.directory", KVDS_E_ACCESSOR_NOT_SERVED},
        {L"kvdsis://user/D%3A", Accessor::Directory, KVDS_E_ENTRY_UNREADABLE},
        {L"kvdsis://user/C%3A/a.mp3", Accessor::Directory, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    const auto provider = Create<IKVDSUriAccessProvider>(CLSID_KVDSUriAccessProviderIndexStore);
    for (const auto& [uri, name, expected] : cases) {
        EXPECT_HR(expected, provider->GetAccessor(Bstr(uri).Get(), Bstr(name).Get(), Variant().Put())) << uri;
    }
}

TEST_F(IndexTree, EachSubscriptionHearsOfChangesUntilItEnds) {
    Store(L"C:\\Music\\a.mp3");
    const Directory music = DirectoryAt(L"kvdsis://user/C%3A/Music");
    const auto context = Make<EventContext>();
    const Watcher staying(music, context.Get());
    const Watcher leaving(music);
    // Not const, because releasing its subscription is the second way to end one.
    Watcher released(music);

    EXPECT_OK(leaving.subscription->Unsubscribe());
    EXPECT_HR(E_FAIL, leaving.subscription->Unsubscribe());
    // Letting go of the last reference must end the subscription without a call to Unsubscribe.
    released.subscription.Reset();
    Store(L"C:\\Music\\b.mp3");

    ComPtr<IKVCFEventContext> received;
    // The event must carry the very context object that was given when subscribing.
    ASSERT_OK(Query<IKVDSDirEntryEvent>(staying.Await())->GetContext(&received));
    EXPECT_EQ(received.Get(), context.Get());
    EXPECT_EQ(ChildIdsOf(music), (Texts{L"a.mp3", L"b.mp3"}));

    ASSERT_OK(Remove(L"C:\\Music\\a.mp3"));
    EXPECT_TRUE(staying.Await());
    EXPECT_EQ(ChildIdsOf(music), Texts{L"b.mp3"});
    // Checked after both changes have reached the remaining watcher, so the other two had their
    // chance to hear of them.
    EXPECT_EQ(leaving.Count() + released.Count(), 0);
}

/// Keeps the thread that posts to it until it is opened, as a queue may that waits for its apartment.
class GatedQueue final : public ComObject<IKVCFEventQueue> {
public:
    STDMETHODIMP PostEvent(IKVCFEvent*) override {
        // Counted before the wait, so the test can tell that a post has begun while it is still
        // held.
        ++arrivals;
        EXPECT_TRUE(Eventually([&] { return isOpen.load(); })) << "the post held up the store";
        return S_OK;
    }
    STDMETHODIMP WaitForEvent(long, IKVCFEvent**) override { return E_NOTIMPL; }

    std::atomic<int> arrivals = 0;
    std::atomic<bool> isOpen = false;
};

TEST_F(IndexTree, ASubscriberWhoseQueueWaitsMayUnsubscribeMeanwhile) {
    Store(L"C:\\Music\\a.mp3");
    const Directory music = DirectoryAt(L"kvdsis://user/C%3A/Music");
    const auto queue = Make<GatedQueue>();
    const Watcher gated(music, nullptr, queue);
    const Watcher other(music);
    Store(L"C:\\Music\\b.mp3");
    // From here on a post to the gated queue is under way and blocked.
    ASSERT_TRUE(Eventually([&] { return queue->arrivals == 1; }));

    // Must return although the post has not. An Unsubscribe that waited for it would hang, as the
    // queue is opened only further down.
    EXPECT_OK(gated.subscription->Unsubscribe());
    Store(L"C:\\Music\\c.mp3");
    // One wait for each of the two files stored since: a blocked neighbour must not keep events
    // from this watcher.
    EXPECT_TRUE(other.Await());
    EXPECT_TRUE(other.Await());
    // Lets the blocked post finish; otherwise it would wait out its time limit and report a
    // failure.
    queue->isOpen = true;
    // The third file came after the end of the subscription, so no second post may have arrived.
    EXPECT_EQ(queue->arrivals, 1);
}

class RecordingCrawler final : public ComObject<IKVDSBgScannerBlacklistControl> {
public:
    STDMETHODIMP AddToBlacklist(BSTR uri) override {
        blacklist.push_back(uri);
        return S_OK;
    }

    Texts blacklist;
};

TEST_F(IndexTree, MetaDataControlRemovesAndBlacklistsTheOrigin) {
    const auto control = [](const std::wstring& uri) {
        return AccessorOf<IKVDSMetaDataControl2>(uri, Accessor::MetaDataControl);
    };
    const Texts removed{L"file:///C:/first.mp3", L"file:///C:/a.mp3", L"http://radio/b", L"file:///C:/c.mp3",
                        L"file:///C:/Folder/d.mp3"};
    for (const auto& uri : removed) Store(uri);
    Store(L"file:///C:/kept.mp3");
    const auto crawler = Make<RecordingCrawler>();
    // Puts the recorder in the place of the crawler class, so requests to blacklist something end
    // up in its list.
    const ClassSubstitute substitute(CLSID_KVDSCrawler, crawler.Get());

    // The id 1 leads to first.mp3, the first object stored.
    EXPECT_OK(control(L"kvdsisid://1")->RemoveFromIndex());
    EXPECT_OK(control(L"C:\\a.mp3")->RemoveFromIndex());
    EXPECT_OK(control(L"http://radio/b")->RemoveFromIndexEx(2));
    EXPECT_OK(control(L"kvdsis://user/C%3A/c.mp3")->RemoveFromIndexEx(3));
    // Nothing was stored for the folder itself, so removal has to take the file below it.
    EXPECT_OK(control(L"kvdsis://user/C%3A/Folder")->RemoveFromIndexEx(RemoveAndBlacklist));

    for (const auto& uri : removed) EXPECT_FALSE(Load(uri)) << uri;
    EXPECT_TRUE(Load(L"file:///C:/kept.mp3"));
    // Only the last two calls blacklist. An indexed file is named by its original URI, although it
    // was addressed through the tree; the folder has none, so its tree URI is used.
    EXPECT_EQ(crawler->blacklist, (Texts{L"file:///C:/c.mp3", L"kvdsis://user/C%3A/Folder"}));
}

}  // namespace
}  // namespace kvds::test
