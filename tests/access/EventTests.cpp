#include <functional>

#include "foundation/com/Handles.h"
#include "support/Access.h"
#include "support/Apartments.h"
#include "support/Files.h"

namespace kvds::test {
namespace {

constexpr long Patience = 30'000;

class Context final : public ComObject<IKVCFEventContext> {};

class FolderEvents : public testing::Test {
protected:
    ComPtr<IKVCFEventSubscription> Subscribe(IKVCFEventQueue* queue, IKVCFEventContext* context,
                                             KVDSSubscribeFlags flags = SubscribeDirectory) const {
        ComPtr<IKVCFEventSubscription> subscription;
        ThrowIfFailed(AccessorOf<IKVDSSubscribeEvents>(DirectoryAt(folder_.Path()), L"", Accessor::SubscribeEvents)
                          ->Subscribe(queue, context, flags, &subscription));
        return subscription;
    }

    ComPtr<IKVCFEvent> NextEvent(long timeout) const {
        ComPtr<IKVCFEvent> event;
        ThrowIfFailed(queue_->WaitForEvent(timeout, &event));
        return event;
    }

    const TempFolder folder_;
    const ComPtr<IKVCFEventQueue> queue_ = Create<IKVCFEventQueue>(CLSID_KVCFEventQueue);
};

TEST_F(FolderEvents, CarryTheContextUntilTheSubscriptionIsReleased) {
    const auto subscribeAndWait = [&] {
        const auto context = Make<Context>();
        auto subscription = Subscribe(queue_.Get(), context.Get());
        EXPECT_FALSE(NextEvent(0));
        folder_.Write(L"new", "content");

        const auto event = Query<IKVDSDirEntryEvent>(NextEvent(Patience));
        ComPtr<IKVCFEventContext> carried;
        EXPECT_OK(event->GetContext(&carried));
        EXPECT_TRUE(IsSameComObject(carried.Get(), context.Get()));
        ComPtr<IKVCFEventContext> carriedAsEvent;
        EXPECT_OK(Query<IKVCFEvent>(event)->GetContext(&carriedAsEvent));
        EXPECT_TRUE(IsSameComObject(carriedAsEvent.Get(), context.Get()));
        KVDSDirEntryEventType type = static_cast<KVDSDirEntryEventType>(-1);
        EXPECT_OK(event->GetEventType(&type));
        EXPECT_EQ(type, 0);

        subscription.Reset();
        while (NextEvent(0)) continue;
        folder_.Write(L"unseen", "content");
        EXPECT_FALSE(NextEvent(200));
    };
    subscribeAndWait();
    ApartmentThread().Run(subscribeAndWait);
    EXPECT_OK(CanUnloadNow());
}

TEST_F(FolderEvents, ComeFromSubfoldersOnlyWhenAskedFor) {
    for (const KVDSSubscribeFlags flags : {SubscribeDirectory, SubscribeSubfolders}) {
        const auto subscription = Subscribe(queue_.Get(), nullptr, flags);
        const std::wstring file = folder_.Write(std::to_wstring(flags) + L"\\deep\\file", "");
        const auto event = Query<IKVDSDirEntryEvent>(NextEvent(Patience));
        ComPtr<IKVCFEventContext> context;
        EXPECT_OK(event->GetContext(&context));
        EXPECT_FALSE(context);
        while (NextEvent(300)) continue;
        WriteBytes(file, {1});
        EXPECT_EQ(NextEvent(flags == SubscribeSubfolders ? Patience : 300).Get() != nullptr,
                  flags == SubscribeSubfolders);
        EXPECT_OK(subscription->Unsubscribe());
    }
}

/// Does its work on the watcher's thread.
class ActiveQueue final : public ComObject<IKVCFEventQueue> {
public:
    STDMETHODIMP PostEvent(IKVCFEvent*) override { return onPost(), S_OK; }
    STDMETHODIMP WaitForEvent(long, IKVCFEvent**) override { return E_NOTIMPL; }

    std::function<void()> onPost;
};

TEST_F(FolderEvents, MayBeEndedFromInsideTheQueue) {
    const UniqueHandle ended(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const auto queue = Make<ActiveQueue>();
    auto subscription = Subscribe(queue.Get(), nullptr);
    queue->onPost = [&] {
        subscription.Reset();
        SetEvent(ended.get());
    };
    folder_.Write(L"new", "");
    EXPECT_EQ(WaitForSingleObject(ended.get(), Patience), WAIT_OBJECT_0);
    for (int i = 0; i < 600 && CanUnloadNow() != S_OK; ++i) Sleep(50);
    EXPECT_OK(CanUnloadNow());
}

}  // namespace
}  // namespace kvds::test
