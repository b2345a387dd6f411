/*
 * Tests the data feed that stands between a search service and its clients, from both ends. The
 * DataFeed tests put a ScriptedService under the feed and a Sink on top, post events by hand and
 * compare the text lines that the sink wrote down. The Search tests use the real search service
 * over stored objects instead. Where the results matter, a test waits with Finishes before it
 * calls Stop, and reads the sink's calls after that.
 */
#include <atomic>
#include <span>

#include "foundation/text/Text.h"
#include "indexstore/IndexFixture.h"
#include "support/Apartments.h"
#include "support/ClassSubstitute.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

/// Writes its calls down, an object event as its number and the payload's title. It fails every one of them.
class Sink final : public ComObject<IKVDSDataFeedClient> {
public:
    STDMETHODIMP OnObjectEvent0(IKVDSDataFeedObject* object) override { return Note(L"0 " + TitleOf(object)); }
    STDMETHODIMP OnObjectEvent1(IKVDSDataFeedObject* object) override { return Note(L"1 " + TitleOf(object)); }
    STDMETHODIMP OnObjectEvent2(IKVDSDataFeedObject* object) override { return Note(L"2 " + TitleOf(object)); }
    STDMETHODIMP OnFeedStarted() override {
        // Runs before the call is noted, so a sink that removes itself here still records its
        // "started".
        if (onStarted) onStarted();
        return Note(L"started");
    }
    STDMETHODIMP OnFeedStopped() override { return Note(L"stopped"); }

    /// To be read while the feed is idle.
    Texts calls;
    std::function<void()> onStarted;

private:
    static std::wstring TitleOf(IKVDSDataFeedObject* object) {
        Variant payload;
        ComPtr<IKVCFPropertyContainer> container;
        EXPECT_OK(object->GetObject(payload.Put()));
        EXPECT_OK(QueryInterfaceFromVariant(payload, IID_PPV_ARGS(&container)));
        return CPropertyHelper(container.Get()).GetString(Key::TitleOrFileName);
    }

    // Notes the call first and then fails. Start and Stop are expected to succeed all the same, so
    // a client's error must not reach the feed's caller.
    HRESULT Note(const std::wstring& call) {
        calls.push_back(call);
        return E_FAIL;
    }
};

class ScriptedEvent final : public ComObject<IKVCFEvent, IKVCFSearchEvent, IKVCFFreeThreaded> {
public:
    ScriptedEvent(long type, const wchar_t* title) : type_(type) {
        if (title) payload_ = MainOf(Describe(L"x", {{Key::TitleOrFileName, title}})).GetContainer();
    }

    STDMETHODIMP GetContext(IKVCFEventContext** context) override { return ClearOut(context); }
    // A negative type stands for an event whose type cannot be read. State and progress are the
    // same for each event, whatever its type.
    STDMETHODIMP GetType(long* type) override { return type_ < 0 ? E_FAIL : SetOut(type, type_); }
    STDMETHODIMP GetPayload(IUnknown** payload) override { return SetOut(payload, payload_); }
    STDMETHODIMP GetState(KVCFSearchState* state) override { return SetOut(state, SearchFinished); }
    STDMETHODIMP GetProgress(double* progress) override { return SetOut(progress, 0.25); }

private:
    const long type_;
    ComPtr<IKVCFPropertyContainer> payload_;
};

/// Is its own search, and reports only what the test posts.
class ScriptedService final : public ComObject<IKVCFSearchService, IKVCFSearch, IKVCFFreeThreaded> {
public:
    STDMETHODIMP StartSearch(IKVCFSearchConfig*, IKVCFEventQueue* queue, IKVCFEventContext*, long,
                             IKVCFSearch** search) override {
        // A failing start returns before it keeps the queue or counts a search, so it needs no
        // Cancel to bring running back to 0.
        RETURN_IF_FAILED(startResult);
        queue_ = queue;
        ++running;
        return SetOut(search, ComPtr<ScriptedService>(this));
    }
    STDMETHODIMP Cancel() override { return --running, S_OK; }

    void Post(long type, const wchar_t* title = nullptr) {
        ThrowIfFailed(queue_->PostEvent(Make<ScriptedEvent>(type, title).Get()));
    }

    HRESULT startResult = S_OK;
    std::atomic<int> running = 0;

private:
    ComPtr<IKVCFEventQueue> queue_;
};

/// While it lives, the library can start no thread.
class ThreadShortage {
public:
    // Finds the DLL's import address table through its PE headers and replaces the entry that
    // holds the address of _beginthreadex. The table is read as an array of function pointers: 800
    // bytes make 100 entries of 8 bytes in a 64-bit process.
    ThreadShortage() {
        auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(L"KVDataServices.dll"));
        const auto* const headers =
            reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
        const std::span imports(reinterpret_cast<FARPROC*>(base + table.VirtualAddress), table.Size / sizeof(FARPROC));
        const auto found = std::ranges::find(imports, real_);
        if (found == imports.end()) throw std::runtime_error("the library does not import _beginthreadex");
        slot_ = &*found;
        DWORD protection = 0;
        // The page stays writable afterwards, which the destructor needs to put the real address
        // back.
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        *slot_ = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(Refuse));
    }
    ~ThreadShortage() { *slot_ = real_; }

private:
    static std::uintptr_t Refuse() { return 0; }

    const FARPROC real_ = GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "_beginthreadex");
    FARPROC* slot_;
};

bool Finishes(const ComPtr<IKVDSDataFeed>& feed) {
    const auto info = Query<IKVDSDataFeedSearchInfo>(feed);
    KVCFSearchState state{};
    return Eventually([&] { return info->GetSearchState(&state) == S_OK && state == SearchFinished; });
}

double ProgressOf(const ComPtr<IKVDSDataFeed>& feed) {
    // Starts at -1, so a call that succeeds without setting a value cannot pass for a progress of
    // 0.
    double progress = -1;
    ThrowIfFailed(Query<IKVDSDataFeedSearchInfo>(feed)->GetProgress(&progress));
    return progress;
}

class DataFeed : public testing::Test {
protected:
    DataFeed() {
        const auto factory = Create<IKVSearchDataFeedFactory>(CLSID_KVSearchDataFeedFactory);
        ThrowIfFailed(factory->CreateDataFeed(service.Get(), nullptr, &feed));
        ThrowIfFailed(feed->Advise(sink.Get()));
    }

    const ComPtr<ScriptedService> service = Make<ScriptedService>();
    const ComPtr<Sink> sink = Make<Sink>();
    ComPtr<IKVDSDataFeed> feed;
};

// Types 0, 1 and 2 go to the sink's method of the same number. The event without a title has no
// payload, and it, type 7 and the unreadable type leave no call. The state event is posted last,
// so the feed reports the end of the search only after the others had their turn.
TEST_F(DataFeed, PassesEventsOnByTheirType) {
    ASSERT_OK(feed->Start());
    EXPECT_EQ(ProgressOf(feed), 0.0);
    service->Post(2, L"c");
    service->Post(1);
    service->Post(1, L"b");
    service->Post(7, L"unknown type");
    service->Post(-1, L"unreadable type");
    service->Post(0, L"a");
    service->Post(SearchEventProgress);
    service->Post(SearchEventState);
    ASSERT_TRUE(Finishes(feed));
    EXPECT_EQ(ProgressOf(feed), 0.25);
    ASSERT_OK(feed->Stop());
    EXPECT_THAT(sink->calls, ElementsAre(L"started", L"2 c", L"1 b", L"0 a", L"stopped"));
}

TEST_F(DataFeed, RunsOneSearchAtATimeAndEndsItWhenReleased) {
    EXPECT_HR(E_FAIL, feed->Stop());
    ASSERT_OK(feed->Start());
    EXPECT_HR(E_FAIL, feed->Start());
    EXPECT_EQ(service->running, 1);

    std::atomic<int> stops = 0;
    // Of three threads that stop together just one may succeed; had two cancelled the search,
    // running would be -1.
    RunTogether(3, [&](int) { stops += feed->Stop() == S_OK; });
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(service->running, 0);

    ASSERT_OK(feed->Start());
    // Drops the test's only reference to a running feed, which must cancel the search and still
    // report "stopped".
    feed.Reset();
    EXPECT_EQ(service->running, 0);
    EXPECT_THAT(sink->calls, ElementsAre(L"started", L"stopped", L"started", L"stopped"));
}

TEST_F(DataFeed, AFailedStartLeavesItIdleAndItsSearchCancelled) {
    service->startResult = E_ACCESSDENIED;
    EXPECT_HR(E_ACCESSDENIED, feed->Start());
    service->startResult = S_OK;
    {
        // The service would accept this start, but the feed gets no thread. The block ends the
        // shortage before the next Start, and the sink hears nothing of either failed attempt.
        const ThreadShortage shortage;
        EXPECT_HR(E_FAIL, feed->Start());
    }
    EXPECT_EQ(service->running, 0);
    EXPECT_HR(E_FAIL, feed->Stop());
    EXPECT_OK(feed->Start());
    EXPECT_OK(feed->Stop());
    EXPECT_THAT(sink->calls, ElementsAre(L"started", L"stopped"));
}

// The fixture has already registered sink once, so it is registered twice here and hears "started"
// twice. The callback takes away one of the two and leaving's only one, hence one "stopped" for
// sink and none for leaving. Stop from within a call must fail.
TEST_F(DataFeed, CountsRegistrationsAndLetsASinkChangeThemFromACall) {
    const auto leaving = Make<Sink>();
    // Captures leaving by reference, as a copied pointer would make the sink keep itself alive.
    leaving->onStarted = [&] {
        EXPECT_OK(feed->Unadvise(leaving.Get()));
        EXPECT_OK(feed->Unadvise(sink.Get()));
        EXPECT_HR(E_FAIL, feed->Stop());
    };
    ASSERT_OK(feed->Advise(leaving.Get()));
    ASSERT_OK(feed->Advise(sink.Get()));
    ASSERT_OK(feed->Start());
    ASSERT_OK(feed->Stop());
    EXPECT_THAT(leaving->calls, ElementsAre(L"started"));
    EXPECT_THAT(sink->calls, ElementsAre(L"started", L"started", L"stopped"));
    EXPECT_HR(E_FAIL, feed->Unadvise(leaving.Get()));
    EXPECT_HR(E_POINTER, feed->Unadvise(nullptr));
    EXPECT_HR(E_POINTER, feed->Advise(nullptr));
}

class Search : public IndexTest {
protected:
    static HRESULT CreateFeed(const wchar_t* query, ComPtr<IKVDSDataFeed>& feed) {
        const auto service = Create<IKVCFSearchService>(CLSID_KVCFSearchService);
        const auto factory = Create<IKVSearchDataFeedFactoryDeprecated>(CLSID_KVSearchDataFeedFactory);
        return factory->CreateDataFeed(service.Get(), Bstr(query).Get(), &feed);
    }

    /// The calls between "started" and "stopped".
    static Texts Find(const wchar_t* query) {
        ComPtr<IKVDSDataFeed> feed;
        ThrowIfFailed(CreateFeed(query, feed));
        const auto sink = Make<Sink>();
        ThrowIfFailed(feed->Advise(sink.Get()));
        ThrowIfFailed(feed->Start());
        EXPECT_TRUE(Finishes(feed));
        EXPECT_EQ(ProgressOf(feed), 1.0);
        ThrowIfFailed(feed->Stop());
        return {sink->calls.begin() + 1, sink->calls.end() - 1};
    }
};

TEST_F(Search, FindsStoredObjectsByWordsAndPhrases) {
    Store(L"C:\\1", {{Key::Title, L"Blue Train"}, {Key::Creator, L"Ёлка"}});
    Store(L"C:\\2", {{Key::Title, L"Train 12\" mix"}, {Key::Album, L"100% blue"}});
    // Each word must occur, in whichever property: the second object has "Train" in its title and
    // "blue" in its album. Case is ignored, and the start of a word is enough, as "ёЛ" finds
    // "Ёлка". A percent sign stands for itself; as a wildcard it would find both objects. A phrase
    // needs its words side by side.
    const std::pair<const wchar_t*, Texts> cases[] = {
        {L" train\tBLUE ", {L"0 Blue Train", L"0 Train 12\" mix"}},
        {L"\"blue train\"", {L"0 Blue Train"}},
        {L"ёЛ", {L"0 Blue Train"}},
        {L"%", {L"0 Train 12\" mix"}},
        {L"12\"", {L"0 Train 12\" mix"}},
        {L"blue red", {}},
    };
    for (const auto& [query, found] : cases) EXPECT_EQ(Find(query), found) << query;
}

TEST_F(Search, RefusesQueriesThatCannotBeParsed) {
    ComPtr<IKVDSDataFeed> feed;
    for (const wchar_t* query : {static_cast<const wchar_t*>(nullptr), L"", L"  "}) {
        EXPECT_HR(E_INVALIDARG, CreateFeed(query, feed));
    }
    // Only the unclosed quote needs the fallback parser: "word" still works without it, and fails
    // once the main parser is missing too.
    const ClassSubstitute noFallback(CLSID_KVCFSyntaxTreeParserFallback, nullptr);
    EXPECT_HR(REGDB_E_CLASSNOTREG, CreateFeed(L"\"open", feed));
    EXPECT_OK(CreateFeed(L"word", feed));
    const ClassSubstitute noParser(CLSID_KVCFSyntaxTreeParser, nullptr);
    EXPECT_HR(REGDB_E_CLASSNOTREG, CreateFeed(L"word", feed));
}

TEST_F(Search, FeedsComeAndGoOnSeveralThreadsWhileTheStoreChanges) {
    RunTogether(4, [&](int thread) {
        // Fewer than ten rounds keep titles from being the start of one another: "song-0-1" would
        // also find "song-0-10". The abandoned feed is released while started, without a Stop.
        for (int round = 0; round < 8; ++round) {
            const std::wstring title = Format(L"song-%d-%d", thread, round);
            Store(L"C:\\" + title, {{Key::Title, title}});
            ComPtr<IKVDSDataFeed> abandoned;
            ThrowIfFailed(CreateFeed(L"song", abandoned));
            EXPECT_OK(abandoned->Start());
            EXPECT_THAT(Find(title.c_str()), ElementsAre(L"0 " + title));
        }
    });
    client.Reset();
    EXPECT_TRUE(Eventually([] { return CanUnloadNow() == S_OK && CanUnloadNow(L"KVCommonFramework.dll") == S_OK; }));
}

// Comes last, since Wine keeps a class object that it has served to another apartment, and with it the DLL.
TEST_F(Search, ServesASingleThreadedApartment) {
    Store(L"C:\\1", {{Key::Title, L"song"}});
    ApartmentThread().Run([] { EXPECT_THAT(Find(L"song"), ElementsAre(L"0 song")); });
}

}  // namespace
}  // namespace kvds::test
