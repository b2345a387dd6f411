/*
 * Exercises directories that the index store fills from a query, either as a flat sorted list of
 * matches or as groups by the value of a property. The fixture stores small tracks, builds
 * conditions and categorizers through the factory, and the tests walk the resulting directories by
 * child id. Change events are delivered on another thread, so the tests wait for them with Await
 * or Eventually before they list again. Small COM classes play the client's part: they translate
 * names, hear of new folders, hide the newer categorizer interface or hold up the delivery of an
 * event.
 */
#include <sqlite3.h>

#include <atomic>

#include "foundation/properties/KeyLists.h"
#include "foundation/text/Text.h"
#include "indexstore/DirectoryFixture.h"
#include "support/ClassSubstitute.h"
#include "support/RecordingLogger.h"

namespace kvds::test {
namespace {

using Categorizer = ComPtr<IKVDSDirectoryCategorizer2>;
using Condition = ComPtr<IUnknown>;

// The child id of the group that gathers the objects without a value for the grouping key. It is
// an id and not a name: a translator is given null for this group and chooses what to show.
const std::wstring NoValue = L"EMPTY_CHILD_ID{0F443AD4-A43B-40eb-B441-0F84FF7679A4}";

ComPtr<IKVCFStringList> ListOf(const Texts& texts) {
    ComPtr<IKVCFStringList> list;
    ThrowIfFailed(CreateStringList(texts, &list));
    return list;
}

// Reads the title from the child's metadata and not from its display name, so a test can check
// that both agree.
std::wstring TitleOf(const Directory& directory, const std::wstring& childId) {
    return MainOf(MetaDataOf(directory, childId)).GetString(Key::Title);
}

class QueriedDirectory : public DirectoryTest {
protected:
    void StoreTrack(const std::wstring& title, const std::wstring& genre = L"Rock") const {
        Store(L"C:\\" + title, {{Key::Title, title}, {Key::TitleOrFileName, title}, {Key::Genre, genre}});
    }

    // Builds an exact comparison of one property with a text. The metadata object is made just to
    // get at the factory that creates property values.
    Condition Where(BSTR key, const std::wstring& text) const {
        const auto value = MainOf(CreateMetaData()).GetFactory().CreateString(text.c_str());
        Condition condition;
        ThrowIfFailed(factory->CreateQueryCondition(key, Bstr(L"=").Get(), value.Get(), nullptr, &condition));
        return condition;
    }

    // Lists the matches sorted by title. With the default limit of -1 every match is listed; a
    // limit of 2 keeps the first two after sorting.
    Directory ByTitle(const Condition& condition, VARIANT_BOOL ascending = VARIANT_TRUE, long limit = -1) const {
        Directory directory;
        const auto keys = ListOf({Key::Title.View().data()});
        ThrowIfFailed(factory->CreateQueryDirectory2(condition.Get(), keys.Get(), ascending, limit, &directory));
        return directory;
    }

    // Sorts the items inside each group by title. The factory hands out the older interface, so
    // the newer one, which can name its categories, has to be queried for.
    Categorizer By(BSTR key, IKVDSVirtualDirectoryDisplayNameTranslator* translator = nullptr) const {
        ComPtr<IKVDSDirectoryCategorizer> categorizer;
        ThrowIfFailed(factory->CreateCategorizer(key, translator, &categorizer));
        ThrowIfFailed(categorizer->SetSortKeys(ListOf({Key::Title.View().data()}).Get(), VARIANT_TRUE));
        return Query<IKVDSDirectoryCategorizer2>(categorizer);
    }

    // Without a scope all stored objects are grouped; with one, those that meet the condition, and
    // a group that would be empty does not appear.
    Directory Grouped(const Categorizer& categorizer, const Condition& scope = nullptr) const {
        Directory directory;
        ThrowIfFailed(factory->CreateCategorizedDirectory(categorizer.Get(), scope.Get(), &directory));
        return directory;
    }
};

TEST_F(QueriedDirectory, GroupsRealFilesByAlbumAndThenByArtist) {
    const auto sample = [](const std::wstring& name) { return ReadBytes(KVDS_SAMPLES + name); };
    // The one without tags is filed under the name of its folder.
    for (const std::wstring name : {L"chimes.mp3", L"night-bells.mp3", L"small-bells.ogg", L"zoom.avi"}) {
        // Asking the file for its metadata with these flags extracts it and puts it in the index.
        // The groups below are made from what this loop stores, so the returned metadata itself is
        // not looked at.
        const auto file = AccessorOf<IKVDSGetObjectMetaData>(folder.Write(L"Clips\\" + name, sample(name)),
                                                             Accessor::GetObjectMetaData);
        ComPtr<IKVCFMetaData> metaData;
        ASSERT_OK(file->GetObjectMetaData(ExtractAlways | StoreExtracted, &metaData));
    }
    const Categorizer byAlbum = By(Key::Album);
    // The display name comes first and the value second: the category is listed as "By artist" but
    // opened under the child id "Artists".
    ASSERT_OK(
        byAlbum->AddCategoryWithDisplayName(Bstr(L"By artist").Get(), Bstr(L"Artists").Get(), By(Key::Creator).Get()));

    const Directory albums = Grouped(byAlbum);
    EXPECT_EQ(NamesOf(albums), (Texts{L"Clips", L"Overtones", L"Pure Tones"}));
    // The file in Clips has no creator, so its artists folder holds the one group for a missing
    // value.
    EXPECT_EQ(ChildIdsOf(Open(Open(albums, L"Clips"), L"Artists")), Texts{NoValue});
    const Directory album = Open(albums, L"Pure Tones");
    // Inside a group the categories come before the items, and the items follow by title.
    EXPECT_EQ(NamesOf(album), (Texts{L"By artist", L"Morning Chimes", L"夜の鐘"}));
    EXPECT_EQ(TitleOf(albums, L"Pure Tones"), L"Pure Tones");
    EXPECT_EQ(TitleOf(album, L"Artists"), L"By artist");
    EXPECT_EQ(AttributesOf(album, L"Artists"), EntryContainer);

    const Directory artists = Open(album, L"Artists");
    EXPECT_EQ(NamesOf(artists), (Texts{L"The Sine Quartet", L"Квартет «Синус»"}));
    // The conditions add up on the way down: this folder holds what has both the album and the
    // artist, which leaves one track.
    const Directory tracks = Open(artists, L"The Sine Quartet");
    const Texts ids = ChildIdsOf(tracks);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(TitleOf(tracks, ids[0]), L"Morning Chimes");
    // The leaf leads back to the real file, so its stream must give the very bytes that were
    // written to the folder.
    EXPECT_EQ(ToBytes(ReadText(AccessorOf<IStream>(tracks, ids[0], Accessor::Stream), 1 << 20)), sample(L"chimes.mp3"));
}

// A group's value serves as its child id and goes back into a query when the group is opened.
// Wildcards, quotes, a trailing space, letter case and composed or decomposed accents must
// therefore neither merge two groups nor let one match the tracks of another.
TEST_F(QueriedDirectory, FindsAwkwardValuesExactly) {
    // The last two are the same to a locale.
    const Texts genres{L"100%", L"100% ", L"%",    L"_",      L"it's \"x\"' OR '1'='1",
                       L"演歌", L"rock",  L"Rock", L"\u00E9", L"e\u0301"};
    // Each track is named after the index of its genre, so a group that also matched a neighbour
    // would show a second number.
    for (std::size_t i = 0; i < genres.size(); ++i) StoreTrack(std::to_wstring(i), genres[i]);

    const Directory groups = Grouped(By(Key::Genre));
    // Compared without regard to order, since what counts here is that each value has a group of
    // its own.
    EXPECT_THAT(ChildIdsOf(groups), testing::UnorderedElementsAreArray(genres));
    for (std::size_t i = 0; i < genres.size(); ++i) {
        EXPECT_EQ(NamesOf(Open(groups, genres[i])), Texts{std::to_wstring(i)}) << genres[i];
    }
}

TEST_F(QueriedDirectory, ListsTheClientsItemsAndThenTheMatchesSortedAndLimited) {
    for (const auto& [title, genre] : {std::pair{L"b", L"Rock"}, {L"d", L"Pop"}, {L"a", L"Rock"}, {L"c", L"Jazz"}}) {
        StoreTrack(title, genre);
    }
    Condition either;
    ASSERT_OK(factory->CombineQueryConditions(Where(Key::Genre, L"Rock").Get(), Where(Key::Genre, L"Jazz").Get(),
                                              CombineOr, &either));
    // The matches are a, b and c. Descending they are c, b, a, and the limit then cuts after b;
    // had it been applied before sorting, the result would depend on the order of storing.
    EXPECT_EQ(NamesOf(ByTitle(either, VARIANT_FALSE, 2)), (Texts{L"c", L"b"}));
    // Pop is outside the scope, so it gets no group at all.
    EXPECT_EQ(ChildIdsOf(Grouped(By(Key::Genre), either)), (Texts{L"Jazz", L"Rock"}));

    // A query directory also takes items from the client, through the same interface as a plain
    // virtual directory.
    const auto directory = Query<IKVDSVirtualDirectory>(ByTitle(either));
    const Item item = ItemFor(L"C:\\own");
    for (const wchar_t* name : {L"Mine", L"Mine", L"1"}) ASSERT_OK(directory->AddItem(item.Get(), Bstr(name).Get()));
    EXPECT_HR(E_INVALIDARG, directory->AddItem(item.Get(), nullptr));
    // The client's items come first, then the matches by title under the numbers they got when
    // stored: b is 1, a is 3, c is 4. The client already holds the id 1, so the match b becomes
    // 1_0, just as the second Mine becomes Mine_0.
    EXPECT_EQ(ChildIdsOf(directory), (Texts{L"1", L"Mine", L"Mine_0", L"3", L"1_0", L"4"}));
    // The ids of the matches count as taken too: 3 belongs to the track a.
    EXPECT_HR(E_FAIL, directory->AddItemWithId(item.Get(), Bstr(L"Taken").Get(), Bstr(L"3").Get()));
    ASSERT_OK(directory->RemoveAllItems());
    // Removing all items takes away what the client added; the matches belong to the query and
    // stay.
    EXPECT_EQ(NamesOf(directory), (Texts{L"a", L"b", L"c"}));
    EXPECT_HR(E_FAIL, TryAccessor(directory, L"Mine", Accessor::BasicInfo));
}

TEST_F(QueriedDirectory, AChangeReachesTheSubscriberAndTheNextListing) {
    StoreTrack(L"a");
    // Grouping by title gives one group for each track, so both kinds of directory must list the
    // same names and can share the checks.
    for (const Directory& directory : {ByTitle(Where(Key::Genre, L"Rock")), Grouped(By(Key::Title))}) {
        const Watcher watcher(directory);
        EXPECT_EQ(NamesOf(directory), Texts{L"a"});
        // Listing builds the content but is no change, so the subscriber hears nothing yet.
        EXPECT_EQ(watcher.Count(), 0);

        StoreTrack(L"b");
        // The event has to arrive before the next listing, because it is what tells the client
        // that the old listing is out of date.
        ASSERT_TRUE(watcher.Await());
        EXPECT_EQ(NamesOf(directory), (Texts{L"a", L"b"}));
        ASSERT_OK(Remove(L"C:\\b"));
        ASSERT_TRUE(watcher.Await());
        EXPECT_EQ(NamesOf(directory), Texts{L"a"});
    }
}

TEST_F(QueriedDirectory, AnItemTellsAFailingStoreFromOneThatHasNothing) {
    StoreTrack(L"a");
    // The accessor is fetched while the object exists and is kept, so the calls below ask for the
    // metadata of something that has since gone. The id 1 is the number of the first object
    // stored.
    const auto source =
        AccessorOf<IKVDSLowLevelGetMetaData>(ByTitle(Where(Key::Genre, L"Rock")), L"1", Accessor::LowLevelGetMetaData);
    ComPtr<IKVCFMetaData> metaData;
    ASSERT_OK(Remove(L"C:\\a"));
    // An object that is no longer there is no error: the call succeeds and leaves the pointer
    // null.
    EXPECT_OK(source->GetMetaData(0, &metaData));
    EXPECT_FALSE(metaData);

    sqlite3* database = nullptr;
    // A second connection, opened on the store's own file, drops the table behind its back, so the
    // next query fails inside the database. That must come back as a failure and not as the empty
    // answer above.
    sqlite3_open16((folder / L"Objects.db").c_str(), &database);
    EXPECT_EQ(sqlite3_exec(database, "DROP TABLE objects", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
    EXPECT_TRUE(FAILED(source->GetMetaData(0, &metaData)));
}

TEST_F(QueriedDirectory, AFailedBuildIsTriedAgain) {
    StoreTrack(L"a");
    // Both directories are made before the class is taken away, so what fails is the building of
    // their content and not their creation.
    const Directory directories[] = {ByTitle(Where(Key::Genre, L"Rock")), Grouped(By(Key::Title))};
    for (const Directory& directory : directories) {
        // For the length of one round the event dispatcher cannot be created, and the listing
        // passes on the error of that creation.
        const ClassSubstitute missing(CLSID_KVCFEventDispatcher, nullptr);
        ComPtr<IKVCFStringEnumerator> ids;
        EXPECT_HR(REGDB_E_CLASSNOTREG, directory->GetChildEnumerator(0, &ids));
    }
    // The failure must not be remembered: with the class back, the same directories build their
    // content at the next listing.
    for (const Directory& directory : directories) EXPECT_EQ(NamesOf(directory), Texts{L"a"});
}

/// Puts names in brackets, and lists every directory as soon as it is made.
class Client final : public ComObject<IKVDSVirtualDirectoryDisplayNameTranslator, IKVDSVirtualDirectoryCallback> {
public:
    STDMETHODIMP GetDisplayName(BSTR value, BSTR* name) override {
        return CopyToBstr(name, value ? L'[' + std::wstring(value) + L']' : L"Unknown");
    }

    // Lists the directory from inside the callback, so it has to be usable by the time it is
    // announced. The failure returned here must not keep the folder from whoever opened it, as the
    // test below finds when it goes on using the folders.
    STDMETHODIMP OnDirectoryCreated(IKVDSVirtualDirectory* directory) override {
        seen.push_back(NamesOf(directory));
        return E_FAIL;
    }

    // One listing for each directory announced, in the order of the announcements.
    std::vector<Texts> seen;
};

TEST_F(QueriedDirectory, TheCategorizerNamesTheGroupsAndHearsOfEachFolder) {
    StoreTrack(L"a");
    // An empty genre counts as no genre, so this track lands in the group without a value.
    StoreTrack(L"b", L"");
    const auto listener = Make<Client>();
    // The same object serves as translator and as callback, so the listings it records already
    // carry the names it gave out.
    const Categorizer byGenre = By(Key::Genre, listener.Get());
    ASSERT_OK(byGenre->SetCallback(listener.Get()));
    for (const wchar_t* value : {L"Years", L"albums"})
        ASSERT_OK(byGenre->AddCategory(Bstr(value).Get(), By(Key::Album).Get()));
    // A value can be added once, since it becomes a child id. The refused call leaves two
    // categories, so index 2 is just past the end.
    EXPECT_HR(E_FAIL, byGenre->AddCategory(Bstr(L"Years").Get(), By(Key::Album).Get()));
    EXPECT_HR(E_INVALIDARG, byGenre->GetCategoryValue(2, Bstr().Put()));
    EXPECT_HR(E_INVALIDARG, byGenre->SetPropertyKey(nullptr));

    const Directory genres = Grouped(byGenre);
    EXPECT_EQ(TitleOf(genres, NoValue), L"Unknown");
    EXPECT_EQ(listener->seen.front(), (Texts{L"[Rock]", L"Unknown"}));
    // The last folder announced is the group without a genre. Its categories are sorted without
    // regard to case, albums before Years although added after it, and their names are not passed
    // through the translator.
    EXPECT_EQ(listener->seen.back(), (Texts{L"albums", L"Years", L"b"}));
    // Jazz is no group here. Asking for its name and trying to open it fail with different codes,
    // and both codes are part of what clients see.
    EXPECT_HR(E_FAIL, genres->GetChildDisplayName(Bstr(L"Jazz").Get(), 0, Bstr().Put()));
    EXPECT_HR(E_NOTIMPL, TryAccessor(genres, L"Jazz", Accessor::Directory));
}

/// A categorizer of an older client, which has no display names for its categories.
class OldCategorizer final : public ComObject<IKVDSDirectoryCategorizer> {
public:
    // Passes every call on to a real categorizer but implements the older interface alone, so a
    // query for the newer one fails and the directory has to manage without it.
    explicit OldCategorizer(IKVDSDirectoryCategorizer* inner) : inner_(inner) {}

    STDMETHODIMP SetPropertyKey(BSTR key) override { return inner_->SetPropertyKey(key); }
    STDMETHODIMP GetPropertyKey(BSTR* key) override { return inner_->GetPropertyKey(key); }
    STDMETHODIMP SetSortKeys(IKVCFStringList* keys, VARIANT_BOOL ascending) override {
        return inner_->SetSortKeys(keys, ascending);
    }
    STDMETHODIMP GetSortKeys(IKVCFStringList** keys, VARIANT_BOOL* ascending) override {
        return inner_->GetSortKeys(keys, ascending);
    }
    STDMETHODIMP SetDisplayNameTranslator(IKVDSVirtualDirectoryDisplayNameTranslator* translator) override {
        return inner_->SetDisplayNameTranslator(translator);
    }
    STDMETHODIMP GetDisplayNameTranslator(IKVDSVirtualDirectoryDisplayNameTranslator** translator) override {
        return inner_->GetDisplayNameTranslator(translator);
    }
    // The sub-categorizer is handed on unwrapped, so just the outermost categorizer appears to be
    // old.
    STDMETHODIMP AddCategory(BSTR value, IKVDSDirectoryCategorizer* sub) override {
        return inner_->AddCategory(value, sub);
    }
    STDMETHODIMP GetCategoryCount(long* count) override { return inner_->GetCategoryCount(count); }
    STDMETHODIMP GetCategoryValue(long index, BSTR* value) override { return inner_->GetCategoryValue(index, value); }
    STDMETHODIMP GetSubCategorizer(long index, IKVDSDirectoryCategorizer** sub) override {
        return inner_->GetSubCategorizer(index, sub);
    }
    STDMETHODIMP SetCallback(IKVDSVirtualDirectoryCallback* callback) override { return inner_->SetCallback(callback); }
    STDMETHODIMP GetCallback(IKVDSVirtualDirectoryCallback** callback) override {
        return inner_->GetCallback(callback);
    }

private:
    const ComPtr<IKVDSDirectoryCategorizer> inner_;
};

TEST_F(QueriedDirectory, LogsUnknownChildrenAndEveryOpeningWithACategorizerOfTheOldKind) {
    StoreTrack(L"a");
    const auto old = Make<OldCategorizer>(By(Key::Genre).Get());
    ASSERT_OK(old->AddCategory(Bstr(L"Albums").Get(), By(Key::Album).Get()));
    const auto logger = Make<RecordingLogger>();
    // In place before the directory is made, so that whatever the directory logs reaches the
    // recorder.
    const ClassSubstitute substitute(CLSID_KVCFLogger, logger.Get());

    Directory genres;
    ASSERT_OK(factory->CreateCategorizedDirectory(old.Get(), nullptr, &genres));
    EXPECT_HR(E_FAIL, genres->GetChildDisplayName(Bstr(L"Jazz").Get(), 0, Bstr().Put()));
    const Directory rock = Open(genres, L"Rock");
    EXPECT_EQ(NamesOf(rock), (Texts{L"Albums", L"a"}));
    EXPECT_EQ(TitleOf(rock, L"Albums"), L"Albums");
    // Opened a second time because the warning is due at each opening and not once for each
    // categorizer.
    Open(genres, L"Rock");

    // Each recorded line reads level, source, message and origin, with bars between them; all
    // three lines here share this origin.
    const std::wstring file = L"|IndexStoreClientCategorizedDirectory";
    const std::wstring warning =
        L"warning|KVDataServices|Categorizer object implements deprecated IKVDSDirectoryCategorizer interface only!" +
        file;
    // Making the directory logs nothing. The unknown child gives the error, and the two openings
    // of Rock give one warning each.
    EXPECT_EQ(logger->Lines(),
              (Texts{L"error|KVDataServices|Tried to retrieve display name for an unknown child id 'Jazz'." + file,
                     warning, warning}));
}

TEST_F(QueriedDirectory, TheFactoryRefusesWhatIsNoConditionAndLooksValuesUp) {
    Directory directory;
    EXPECT_HR(E_INVALIDARG, factory->CreateCategorizedDirectory(nullptr, nullptr, &directory));
    // A condition is passed as a plain IUnknown, so the compiler accepts any COM object. The
    // factory itself serves here as one that is not a condition.
    EXPECT_HR(E_INVALIDARG, factory->CreateCategorizedDirectory(By(Key::Genre).Get(), factory.Get(), &directory));
    EXPECT_HR(E_INVALIDARG, factory->CreateQueryDirectory(factory.Get(), nullptr, VARIANT_FALSE, &directory));

    StoreTrack(L"a", L"Jazz");
    StoreTrack(L"b");
    ComPtr<IKVCFValueEnumerator> values;
    ComPtr<IKVCFPropertyValue> first;
    VARIANT_BOOL hasValue = VARIANT_FALSE;
    const auto lookUp = Query<IKVDSLookupPropertyValues>(factory);
    // Looks up the titles of the Rock tracks. The Jazz track a would sort first, so getting b
    // shows that the condition was applied.
    ASSERT_OK(lookUp->LookupPropertyValues(Key::Title, Where(Key::Genre, L"Rock").Get(), &values));
    ASSERT_OK(values->MoveNext(&hasValue));
    ASSERT_OK(values->GetCurrent(&first));
    EXPECT_EQ(CPropertyValue(first).ToString(), L"b");
}

/// Keeps the thread that posts to it until the gate is opened.
class GatedQueue final : public ComObject<IKVCFEventQueue, IKVCFFreeThreaded> {
public:
    // Counts the arrival before it waits, so that the test can tell that a delivery is under way
    // and stuck here.
    STDMETHODIMP PostEvent(IKVCFEvent*) override {
        ++arrivals;
        EXPECT_TRUE(Eventually([&] { return isOpen.load(); }));
        return S_OK;
    }
    STDMETHODIMP WaitForEvent(long, IKVCFEvent**) override { return E_NOTIMPL; }

    // Atomic because the delivering thread and the test's thread both use these two fields.
    std::atomic<int> arrivals = 0;
    std::atomic<bool> isOpen = false;
};

TEST_F(QueriedDirectory, MayBeReleasedWhileAnEventIsBeingDelivered) {
    for (const bool isGrouped : {false, true}) {
        Directory directory = isGrouped ? Grouped(By(Key::Genre)) : ByTitle(Where(Key::Genre, L"Rock"));
        const auto queue = Make<GatedQueue>();
        const Watcher watcher(directory, nullptr, queue);
        // Listed for its effect: the content is built before the store changes.
        ChildIdsOf(directory);
        // In the second round the object exists already; storing it again must still raise an
        // event.
        StoreTrack(L"a");
        ASSERT_TRUE(Eventually([&] { return queue->arrivals == 1; }));

        // Gives up the test's reference while another thread is still inside PostEvent on the
        // directory's behalf. The delivery must be able to finish after this.
        directory.Reset();
        queue->isOpen = true;
        EXPECT_TRUE(Eventually([&] { return queue->arrivals == 2; })) << "the event of the directory's end";
    }
}

TEST_F(QueriedDirectory, ComeAndGoOnSeveralThreadsWhileTheStoreChanges) {
    constexpr int Readers = 3;
    StoreTrack(L"always");
    const Directory shared = Grouped(By(Key::Genre));
    // Counts the readers still at work. The writer goes on until it is zero, since each reader
    // waits for changes that the writer makes.
    std::atomic<int> reading = Readers;
    RunTogether(Readers + 1, [&](int thread) {
        if (thread == Readers) {
            // Stores the track on even rounds and removes it on odd ones. The cast gives both
            // branches the type void.
            for (int i = 0; reading > 0; ++i) i % 2 ? void(Remove(L"C:\\flicker")) : StoreTrack(L"flicker");
            return;
        }
        // A shared_ptr runs its deleter even for a null pointer, so the count goes down however
        // the reader leaves. Without that, a reader ended by an exception would keep the writer in
        // its loop for good.
        const std::shared_ptr<void> done(nullptr, [&](void*) { --reading; });
        for (int i = 0; i < 8; ++i) {
            // Even rounds make a directory of their own and let it go soon after; odd ones open
            // the group from the one that all threads share.
            const Directory group = Open(i % 2 ? shared : Grouped(By(Key::Genre)), L"Rock");
            const Watcher onGroup(group);
            const Watcher onShared(shared);
            const Watcher onTree(DirectoryAt(L"kvdsis://user/"));
            // "always" sorts before "flicker", so it comes first whether or not the other track is
            // there at the moment.
            EXPECT_EQ(NamesOf(group).at(0), L"always");
            // Waits for the writer's next change to reach the group, with the other subscriptions
            // alive at the same time.
            EXPECT_TRUE(onGroup.Await());
            EXPECT_OK(onShared.subscription->Unsubscribe());
        }
    });
}

}  // namespace
}  // namespace kvds::test
