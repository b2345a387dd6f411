/*
 * Exercises virtual directories, whose content a client puts in item by item, and the items and
 * subscriptions that go with them. The tests add items under a name, from which the directory
 * forms a unique child id, and then read ids, names and content back through the directory
 * interface. Events are counted right after the call that causes them, without waiting, because
 * these directories deliver them before the call returns. Count starts afresh each time it is
 * read, so each expected number covers the calls since the one before. Later tests cover links
 * that form a circle, and apartments other than the one the directory was made in.
 */
#include "indexstore/DirectoryFixture.h"
#include "support/Apartments.h"

namespace kvds::test {
namespace {

class VirtualDirectory : public DirectoryTest {
protected:
    using Filled = ComPtr<IKVDSVirtualDirectory>;

    // Without a comparison object the items stay in the order of adding.
    Filled NewDirectory(IKVDSVirtualDirectoryLessOperator* less = nullptr) const {
        Filled directory;
        ThrowIfFailed(factory->CreateSortedVirtualDirectory(less, &directory));
        return directory;
    }

    // The item is returned because renaming and removing go by the item and not by its id. The
    // default address serves tests that never open the content.
    Item Add(const Filled& directory, const std::wstring& name, const std::wstring& uri = L"C:\\none") const {
        const Item item = ItemFor(uri);
        ThrowIfFailed(directory->AddItem(item.Get(), Bstr(name).Get()));
        return item;
    }

    // Adds an item that stands for a child of another directory and passes requests on to it. The
    // child need not exist yet: the circle below links to an entry that is added afterwards.
    void AddLink(const Filled& directory, const std::wstring& name, const Directory& target,
                 const std::wstring& childId) const {
        Item item;
        ThrowIfFailed(factory->CreateItemFromDirectoryEntry(target.Get(), Bstr(childId).Get(), &item));
        ThrowIfFailed(directory->AddItem(item.Get(), Bstr(name).Get()));
    }
};

TEST_F(VirtualDirectory, NumbersTheIdsOfEqualNames) {
    // A taken id has the number at its end counted up, or gets " 2" when it has none: Track, Track
    // 2, Track 3. To count as such a number it needs text and a space before it, must not be zero
    // and must fit a 32-bit long. So "7" becomes "7 2", and "B 2147483647", which cannot go
    // higher, gets a number of its own. The spacing before the number is kept.
    const std::pair<const wchar_t*, Texts> cases[] = {
        {L"Track", {L"Track", L"Track 2", L"Track 3"}},
        {L"Live at Home", {L"Live at Home", L"Live at Home 2"}},
        {L"7", {L"7", L"7 2"}},
        {L"Disc 0", {L"Disc 0", L"Disc 0 2"}},
        {L"Take 2b", {L"Take 2b", L"Take 2b 2"}},
        {L"A  3", {L"A  3", L"A  4"}},
        {L"B 2147483646", {L"B 2147483646", L"B 2147483647", L"B 2147483647 2", L"B 2147483647 3"}},
        {L"C 99999999999", {L"C 99999999999", L"C 99999999999 2"}},
    };
    for (const auto& [name, ids] : cases) {
        const Filled directory = NewDirectory();
        for (std::size_t i = 0; i < ids.size(); ++i) Add(directory, name);
        EXPECT_EQ(ChildIdsOf(directory), ids);
        // Numbering touches the ids alone; the names stay equal.
        EXPECT_EQ(NamesOf(directory), Texts(ids.size(), name));
    }
}

TEST_F(VirtualDirectory, TellsItsSubscribersOfEveryChangeAndOfItsEnd) {
    Filled directory = NewDirectory();
    Watcher watcher(directory);
    // Letting go of the subscription does not end it. The directory goes on posting to this
    // watcher until it is unsubscribed or the directory ends.
    watcher.subscription.Reset();
    const Watcher leaving(directory);
    const Item lower = Add(directory, L"song");
    const Item upper = Add(directory, L"Song");
    ComPtr<IKVCFStringEnumerator> snapshot;
    // Taken while both items are present and read after they are gone: the enumerator keeps the
    // ids it was made with.
    ASSERT_OK(directory->GetChildEnumerator(0, &snapshot));
    EXPECT_EQ(watcher.Count(), 2);

    ComPtr<IKVCFEventQueue> queue;
    EXPECT_OK(leaving.subscription->Unsubscribe());
    // Once unsubscribed, the subscription still answers but no longer has a queue to give.
    EXPECT_OK(leaving.subscription->GetQueue(&queue));
    EXPECT_FALSE(queue);

    EXPECT_HR(E_POINTER, directory->AddItem(nullptr, nullptr));
    EXPECT_HR(E_INVALIDARG, directory->AddItemWithId(lower.Get(), Bstr(L"name").Get(), nullptr));
    // Calls refused for a missing argument post nothing.
    EXPECT_EQ(watcher.Count(), 0);
    EXPECT_HR(E_FAIL, directory->AddItemWithId(lower.Get(), Bstr(L"name").Get(), Bstr(L"song").Get()));
    EXPECT_OK(directory->SetItemDisplayName(upper.Get(), Bstr(L"Renamed").Get()));
    // "Song" differs from "song" in case and so kept its id unnumbered. The renamed item also
    // keeps its place, since the order is that of adding.
    EXPECT_EQ(NamesOf(directory), (Texts{L"song", L"Renamed"}));
    EXPECT_OK(directory->RemoveItem(lower.Get()));
    EXPECT_OK(directory->RemoveItem(lower.Get()));
    EXPECT_EQ(ChildIdsOf(directory), Texts{L"Song"});
    EXPECT_OK(directory->RemoveAllItems());
    EXPECT_EQ(ChildIdsOf(directory), Texts{});
    // Five events for the five calls since the last count, which include the add refused for a
    // taken id and the second removal of the same item.
    EXPECT_EQ(watcher.Count(), 5);
    // Just the two adds from before it unsubscribed.
    EXPECT_EQ(leaving.Count(), 2);

    Bstr id;
    VARIANT_BOOL hasCurrent = VARIANT_FALSE;
    // The enumerator starts before its first element, so there is no current one until MoveNext.
    EXPECT_HR(E_FAIL, snapshot->GetCurrent(id.Put()));
    EXPECT_OK(snapshot->MoveNext(&hasCurrent));
    EXPECT_OK(snapshot->GetCurrent(id.Put()));
    EXPECT_EQ(id.ToString(), L"song");

    const Watcher late(directory);
    directory.Reset();
    // The end of the directory is itself an event. A subscription may outlive the directory, and
    // unsubscribing afterwards still succeeds.
    EXPECT_EQ(watcher.Count(), 1);
    EXPECT_OK(late.subscription->Unsubscribe());
}

class ByRank final : public ComObject<IKVDSVirtualDirectoryLessOperator> {
public:
    STDMETHODIMP Less(IKVDSVirtualDirectoryItem* first, IKVDSVirtualDirectoryItem* second,
                      VARIANT_BOOL* less) override {
        return SetOut(less, ToVariantBool(ranks.at(first) < ranks.at(second)));
    }

    // Keyed by the item's address, without holding a reference.
    std::map<IKVDSVirtualDirectoryItem*, wchar_t> ranks;
};

TEST_F(VirtualDirectory, KeepsTheClientsOrderAndEqualsInTheOrderOfAdding) {
    const auto less = Make<ByRank>();
    const Filled directory = NewDirectory(less.Get());
    for (const wchar_t* name : {L"2z", L"3", L"1", L"2a"}) {
        const Item item = ItemFor(name);
        // Set before the item is added, because adding is what makes the directory compare, and
        // at() throws for an item without a rank.
        less->ranks[item.Get()] = name[0];
        ASSERT_OK(directory->AddItem(item.Get(), Bstr(name).Get()));
    }
    // "2z" and "2a" have the same rank, and "2z" was added first, so it stays ahead although its
    // name sorts later.
    EXPECT_EQ(ChildIdsOf(directory), (Texts{L"1", L"2z", L"2a", L"3"}));
}

TEST_F(VirtualDirectory, TakesInAnotherDirectoryWithOneEventAndReachesItsContent) {
    const Filled source = NewDirectory();
    Add(source, L"Same", folder.Write(L"1.txt", "one"));
    const Item second = Add(source, L"Same", folder.Write(L"2.txt", "two"));
    const Filled directory = NewDirectory();
    const Watcher watcher(directory);

    ASSERT_OK(directory->AddDirectoryItems(source.Get()));
    // One event for the whole batch, not one for each item.
    EXPECT_EQ(watcher.Count(), 1);
    // The source gave its second item the id "Same 2", and the copy arrives at the same id by
    // numbering the equal names again. Its stream still leads to the second file.
    EXPECT_EQ(ReadText(AccessorOf<IStream>(Directory(directory), L"Same 2", Accessor::Stream)), "two");
    // The empty child id stands for the directory itself.
    EXPECT_EQ(AttributesOf(directory, L""), EntryContainer);
    EXPECT_EQ(NameOf(directory, L"Unknown"), L"");
    EXPECT_HR(E_FAIL, TryAccessor(directory, L"Unknown", Accessor::Stream));

    // A child without a name ends the work; those before it stay, unannounced.
    ASSERT_OK(source->SetItemDisplayName(second.Get(), nullptr));
    EXPECT_HR(E_INVALIDARG, directory->AddDirectoryItems(source.Get()));
    // The first child was added again and numbered on to "Same 3"; the second, without a name,
    // ended the call.
    EXPECT_EQ(ChildIdsOf(directory), (Texts{L"Same", L"Same 2", L"Same 3"}));
    EXPECT_EQ(watcher.Count(), 0);
    Add(directory, L"Later");
    // Still one event: the next change does not make up for the one that went unannounced.
    EXPECT_EQ(watcher.Count(), 1);
}

TEST_F(VirtualDirectory, ItemsThatRedirectInACircleFailTheRequestFromEitherEnd) {
    const Filled directories[] = {NewDirectory(), NewDirectory()};
    for (const int i : {0, 1}) AddLink(directories[i], L"Link", directories[1 - i], L"Link");
    // Both ends are asked at the same moment, so the two requests run through the directories in
    // opposite directions. They must end with an error, neither looping for ever nor waiting for
    // each other.
    RunTogether(2, [&](int i) {
        EXPECT_HR(HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME),
                  TryAccessor(directories[i], L"Link", Accessor::Stream));
    });
    // Breaks the circle, so that the links no longer keep the two directories alive.
    directories[0]->RemoveAllItems();
}

TEST_F(VirtualDirectory, ReachesASingleThreadedApartmentWithoutAProxy) {
    const Filled directory = NewDirectory();
    Add(directory, L"File", folder.Write(L"file.txt", "content"));
    ComPtr<IStream> packet;
    ASSERT_OK(CoMarshalInterThreadInterfaceInStream(__uuidof(IKVDSDirectory), directory.Get(), &packet));
    ApartmentThread().Run([&] {
        Directory arrived;
        // This call releases the stream itself, so the packet gives up its reference first.
        ASSERT_OK(CoGetInterfaceAndReleaseStream(packet.Detach(), IID_PPV_ARGS(&arrived)));
        // The same address on the other side means that no proxy was put between, and the thread
        // calls the directory directly.
        EXPECT_EQ(arrived.Get(), directory.Get());
        EXPECT_TRUE(TryQuery<IKVCFFreeThreaded>(arrived.Get()));
        EXPECT_EQ(ReadText(AccessorOf<IStream>(arrived, L"File", Accessor::Stream)), "content");
    });
}

class UnsubscribingQueue final : public ComObject<IKVCFEventQueue> {
public:
    // Calls back into the directory's subscription while the directory is still delivering. A lock
    // held across the delivery would leave both sides waiting for each other.
    STDMETHODIMP PostEvent(IKVCFEvent*) override {
        ++events;
        return subscription->Unsubscribe();
    }
    STDMETHODIMP WaitForEvent(long, IKVCFEvent**) override { return E_NOTIMPL; }

    ComPtr<IKVCFEventSubscription> subscription;
    int events = 0;
};

TEST_F(VirtualDirectory, AQueueInAnotherApartmentMayUnsubscribeFromInsideAnEvent) {
    const Filled directory = NewDirectory();
    const auto queue = Make<UnsubscribingQueue>();
    ApartmentThread apartment;
    // The subscription is made inside the apartment and copied out of a temporary Watcher; it
    // stays in force after that Watcher is gone.
    apartment.Run([&] { queue->subscription = Watcher(directory, nullptr, queue).subscription; });
    Add(directory, L"First");
    Add(directory, L"Second");
    // The first event ended the subscription, so the second add reaches nobody.
    EXPECT_EQ(queue->events, 1);
}

}  // namespace
}  // namespace kvds::test
