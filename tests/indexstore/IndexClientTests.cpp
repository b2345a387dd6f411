/*
 * Tests the client of the index store and the event dispatcher, above all their lifetimes.
 * ClassSubstitute puts a WaitingHub, or nothing, in the place of the service's classes, so tests
 * can count connections and see when a sink is let go. Other tests use several threads or
 * apartments, and some ask at the end whether the framework DLL could be unloaded. GatedHandler
 * holds the dispatcher inside a call until the test opens it.
 */
#include <atomic>

#include "indexstore/IndexFixture.h"
#include "support/Apartments.h"
#include "support/ClassSubstitute.h"

namespace kvds::test {
namespace {

/// Like a service in another process, it lets go of a sink only when that sink's Wait has returned.
class WaitingHub final : public ComObject<IKVCFIndexStoreHub> {
public:
    STDMETHODIMP Connect(IKVCFIndexStoreEventSink* given, IKVCFIndexStoreConnection** connection) override {
        ++connections;
        // Kept before the thread starts, because the waiter uses sink at once and clears it when
        // Wait returns.
        sink = given;
        waiter.Start();
        return real_->Connect(given, connection);
    }

    int connections = 0;
    ComPtr<IKVCFIndexStoreEventSink> sink;
    CThread waiter{[this] {
                       const HRESULT result = sink->Wait();
                       sink.Reset();
                       return result;
                   },
                   nullptr};

private:
    const ComPtr<IKVCFIndexStoreHub> real_ = Create<IKVCFIndexStoreHub>(CLSID_KVCFIndexStoreHub);
};

struct RecordingListener final : CIndexStoreListener {
    void OnIndexStoreEvent(ULONG cookie) override { cookies.push_back(cookie); }

    std::vector<ULONG> cookies;
};

TEST(IndexClient, ClientsShareOneConnectionUntilTheLastIsGone) {
    const auto hub = Make<WaitingHub>();
    const ClassSubstitute substitute(CLSID_KVCFIndexStoreHub, hub.Get());
    auto first = NewIndexClient();
    auto second = NewIndexClient();
    first.Reset();
    EXPECT_FALSE(hub->waiter.Join(50));
    EXPECT_EQ(hub->connections, 1);

    // One cookie takes one listener. Of the three events only the first is recorded: 8 has no
    // listener, and the last 7 comes after the removal.
    RecordingListener listener;
    EXPECT_OK(second->AddListener(7, &listener));
    EXPECT_HR(E_FAIL, second->AddListener(7, &listener));
    EXPECT_OK(hub->sink->OnEvent(7));
    EXPECT_OK(hub->sink->OnEvent(8));
    EXPECT_HR(E_NOTIMPL, second->Unlisten(7));
    EXPECT_OK(second->RemoveListener(7));
    EXPECT_HR(E_FAIL, second->RemoveListener(7));
    EXPECT_OK(hub->sink->OnEvent(7));
    EXPECT_THAT(listener.cookies, testing::ElementsAre(7));

    second.Reset();
    // The waiter must have ended before the next client, since Connect starts the same thread
    // object again. That client is a temporary, gone at the end of its statement, and brings the
    // count to 2.
    EXPECT_TRUE(hub->waiter.Join(INFINITE));
    NewIndexClient();
    EXPECT_TRUE(hub->waiter.Join(INFINITE));
    EXPECT_EQ(hub->connections, 2);
}

TEST(IndexClient, FailsWithAMissingPartOfTheServiceAndLeavesNothingBehind) {
    for (const CLSID& clsid : {CLSID_KVCFIndexStoreLauncher, CLSID_KVCFIndexStoreHub, CLSID_KVCFMetaDataFactory}) {
        const ClassSubstitute missing(clsid, nullptr);
        ComPtr<IUnknown> client;
        EXPECT_HR(REGDB_E_CLASSNOTREG, CreateIndexStoreClient(client.GetAddressOf()));
        EXPECT_FALSE(client);
    }
    EXPECT_FALSE(ModuleLock::IsHeld());
    EXPECT_TRUE(Eventually([] { return CanUnloadNow(L"KVCommonFramework.dll") == S_OK; }));
}

TEST(IndexClient, OutlivesTheApartmentThatCreatedIt) {
    CAgileGITPtr<IKVCFIndexStore> holder;
    // The temporary ApartmentThread is gone after this statement, so the calls below run without
    // the apartment that made the client.
    ApartmentThread().Run([&] { ThrowIfFailed(holder.Attach(NewIndexClient().Get())); });

    ComPtr<IKVCFIndexStore> store;
    ASSERT_OK(holder.CopyTo(&store));
    EXPECT_OK(store->StoreMetaData(Describe(L"C:\\a.mp3").Get(), ObjectKindItem, nullptr));
    EXPECT_OK(store->GetObject(Bstr(L"C:\\a.mp3").Get(), nullptr, nullptr, nullptr));
}

TEST(IndexClient, ClientsComeAndGoOnSeveralThreadsWhileTheStoreChanges) {
    RunTogether(4, [](int thread) {
        for (int round = 0; round < 10; ++round) {
            const auto client = NewIndexClient();
            RecordingListener listener;
            long cookie = 0;
            ThrowIfFailed(client->Listen(nullptr, &cookie));
            ThrowIfFailed(client->AddListener(cookie, &listener));
            const std::wstring uri = L"C:\\" + std::to_wstring(thread);
            EXPECT_OK(client->StoreMetaData(Describe(uri).Get(), ObjectKindItem, nullptr));
            EXPECT_OK(client->RemoveObject(Bstr(uri).Get(), 0, nullptr));
            // The listener lives on the stack and is registered by plain pointer, so it has to be
            // removed before the round ends.
            EXPECT_OK(client->RemoveListener(cookie));
        }
    });
    EXPECT_FALSE(ModuleLock::IsHeld());
    EXPECT_TRUE(Eventually([] { return CanUnloadNow(L"KVCommonFramework.dll") == S_OK; }));
}

class Event final : public ComObject<IKVCFEvent, IKVCFFreeThreaded> {
public:
    STDMETHODIMP GetContext(IKVCFEventContext** context) override { return ClearOut(context); }
};

class GatedHandler final : public ComObject<IKVCFEventHandler, IKVCFFreeThreaded> {
public:
    // Counts calls in progress, so an overlapping one would find running at 2. It fails after
    // noting the event, and the next events must come nevertheless.
    STDMETHODIMP HandleEvent(IKVCFEventQueue*, IKVCFEvent* event) override {
        EXPECT_EQ(++running, 1);
        EXPECT_TRUE(Eventually([this] { return isOpen.load(); }));
        seen.push_back(event);
        --running;
        return E_FAIL;
    }

    // Release returns the count that is left: with one holder, AddRef makes 2 and Release gives 1.
    ULONG References() { return AddRef(), Release(); }

    std::atomic<int> running = 0;
    std::atomic<bool> isOpen = false;
    std::vector<IKVCFEvent*> seen;
};

TEST(EventDispatcher, DeliversInOrderAndIsReleasedWithoutWaitingForItsHandler) {
    const auto handler = Make<GatedHandler>();
    const ComPtr<Event> events[] = {Make<Event>(), Make<Event>(), Make<Event>()};
    auto dispatcher = Create<IKVCFEventDispatcher>(CLSID_KVCFEventDispatcher);
    ComPtr<IKVCFEventQueue> queue;
    ASSERT_OK(dispatcher->GetQueue(&queue));
    // Posted before there is a handler, so the queue has to keep it. The other two are posted
    // while the handler is held in the first and the test has already released the dispatcher.
    ASSERT_OK(queue->PostEvent(events[0].Get()));
    ASSERT_OK(dispatcher->SetHandler(handler.Get()));
    dispatcher.Reset();
    ASSERT_TRUE(Eventually([&] { return handler->running == 1; }));
    ASSERT_OK(queue->PostEvent(events[1].Get()));
    ASSERT_OK(queue->PostEvent(events[2].Get()));
    queue.Reset();

    handler->isOpen = true;
    // One reference left means that the dispatcher has let go of the handler, so seen no longer
    // changes.
    ASSERT_TRUE(Eventually([&] { return handler->References() == 1; }));
    EXPECT_THAT(handler->seen, testing::ElementsAre(events[0].Get(), events[1].Get(), events[2].Get()));
}

}  // namespace
}  // namespace kvds::test
