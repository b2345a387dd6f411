/*
 * Keeps a directory's subscriptions and posts a change event to each when the directory changes.
 * The list owns its subscriptions by reference, while they point back at it with a plain pointer
 * that is cleared when either side ends the tie. Unsubscribe takes the subscription's lock and
 * then the list's, so the list copies or swaps out its map and releases its own lock before
 * calling a subscription. Taking the locks the other way round could deadlock.
 */
#include "indexstore/events/DirectorySubscriptionList.h"

#include <memory>
#include <ranges>

#include "indexstore/events/Subscriber.h"

namespace kvds {

class CDirectorySubscription final : public ComObject<IKVCFEventSubscription, IKVCFFreeThreaded> {
public:
    // The owner is not referenced, which avoids a cycle; it has to call Detach before it goes
    // away.
    HRESULT Initialize(CDirectorySubscriptionList* owner, IKVCFEventQueue* queue, IKVCFEventContext* context) {
        owner_ = owner;
        subscriber_ = std::make_shared<CSubscriber>();
        return subscriber_->Attach(queue, context);
    }

    STDMETHODIMP GetContext(IKVCFEventContext** context) override {
        const auto subscriber = GetSubscriber();
        // After Unsubscribe the caller gets NULL instead of the context.
        return subscriber ? subscriber->GetContext(context) : ClearOut(context);
    }

    STDMETHODIMP GetQueue(IKVCFEventQueue** queue) override {
        const auto subscriber = GetSubscriber();
        return subscriber ? subscriber->GetQueue(queue) : ClearOut(queue);
    }

    STDMETHODIMP Unsubscribe() override {
        std::shared_ptr<CSubscriber> leaving;  // Released outside the lock.
        const CCritSecLock guard(&lock_);
        // A second call finds both the subscriber and the owner gone, does nothing and still
        // succeeds.
        leaving.swap(subscriber_);
        if (owner_) std::exchange(owner_, nullptr)->Remove(this);
        return S_OK;
    }

    /// Posting under the lock makes Unsubscribe wait for the event. That will not do for a queue in an apartment, whose
    /// thread may be the one that unsubscribes; such a queue still gets an event that was already on its way.
    HRESULT PostChangeEvent() {
        std::shared_ptr<CSubscriber> subscriber;
        {
            const CCritSecLock guard(&lock_);
            // The copy keeps the subscriber alive for the post below, even if Unsubscribe runs
            // once the lock is released.
            subscriber = subscriber_;
            if (!subscriber) return E_INVALIDARG;
            if (subscriber->IsQueueFreeThreaded()) return subscriber->PostChangeEvent();
        }
        return subscriber->PostChangeEvent();
    }

    // Waits for an Unsubscribe that holds the lock and may still be calling the owner. The
    // subscriber stays, so events can still be posted.
    void Detach() {
        const CCritSecLock guard(&lock_);
        owner_ = nullptr;
    }

private:
    std::shared_ptr<CSubscriber> GetSubscriber() {
        const CCritSecLock guard(&lock_);
        return subscriber_;
    }

    CCritSec lock_;
    /// NULL once the subscription has been ended.
    std::shared_ptr<CSubscriber> subscriber_;
    CDirectorySubscriptionList* owner_ = nullptr;
};

namespace {

HRESULT CreateDirectorySubscription(CDirectorySubscriptionList* owner, IKVCFEventQueue* queue,
                                    IKVCFEventContext* context, CDirectorySubscription** subscription) {
    return queue ? CreateObject<CDirectorySubscription>(subscription, owner, queue, context) : E_POINTER;
}

}  // namespace

CDirectorySubscriptionList::CDirectorySubscriptionList() = default;

CDirectorySubscriptionList::~CDirectorySubscriptionList() {
    DetachAll();
}

HRESULT CDirectorySubscriptionList::Subscribe(IKVCFEventQueue* queue, IKVCFEventContext* context,
                                              IKVCFEventSubscription** subscription) try {
    RETURN_IF_FAILED(ClearOut(subscription));
    ComPtr<CDirectorySubscription> created;
    RETURN_IF_FAILED(CreateDirectorySubscription(this, queue, context, &created));
    // The subscription is attached to its queue before it is listed, so a notification never meets
    // one that is half set up.
    const CCritSecLock guard(&listLock_);
    subscriptions_.emplace(created.Get(), created);
    return SetOut(subscription, created);
}
CATCH_RETURN()

void CDirectorySubscriptionList::Remove(CDirectorySubscription* subscription) {
    const CCritSecLock guard(&listLock_);
    subscriptions_.erase(subscription);
}

HRESULT CDirectorySubscriptionList::NotifyAll() try {
    Subscriptions due;
    // The copied map holds references, so a subscription removed meanwhile survives the loop. The
    // lock ends with this statement; while suppressed, the copy stays empty and the call succeeds.
    if (const CCritSecLock guard(&listLock_); !isSuppressed_) due = subscriptions_;
    for (CDirectorySubscription* subscription : std::views::keys(due)) subscription->PostChangeEvent();
    return S_OK;
}
CATCH_RETURN()

void CDirectorySubscriptionList::SuppressNotifications() {
    const CCritSecLock guard(&listLock_);
    // This is a flag and not a count, so a single resume ends the suppression however often it was
    // requested.
    isSuppressed_ = true;
}

void CDirectorySubscriptionList::ResumeNotifications() {
    const CCritSecLock guard(&listLock_);
    isSuppressed_ = false;
}

void CDirectorySubscriptionList::DetachAll() {
    Subscriptions leaving;
    {
        const CCritSecLock guard(&listLock_);
        // Emptying the list here means a second call, such as the destructor's, sends nothing
        // twice.
        leaving.swap(subscriptions_);
    }
    for (CDirectorySubscription* subscription : std::views::keys(leaving)) {
        // Detaching comes first, so a client that unsubscribes in response to the last event no
        // longer reaches the list. Suppression does not hold this event back.
        subscription->Detach();
        subscription->PostChangeEvent();
    }
}

}  // namespace kvds
