#include "indexstore/events/DirectorySubscriptionList.h"

#include <ranges>

#include "indexstore/events/Subscriber.h"

namespace kvds {

class CDirectorySubscription final : public ComObject<IKVCFEventSubscription, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(CDirectorySubscriptionList* owner, IKVCFEventQueue* queue, IKVCFEventContext* context) {
        owner_ = owner;
        return subscriber_.Attach(queue, context);
    }

    STDMETHODIMP GetContext(IKVCFEventContext** context) override {
        const CCritSecLock guard(&lock_);
        return subscriber_.GetContext(context);
    }

    STDMETHODIMP GetQueue(IKVCFEventQueue** queue) override {
        const CCritSecLock guard(&lock_);
        return subscriber_.GetQueue(queue);
    }

    STDMETHODIMP Unsubscribe() override {
        const CCritSecLock guard(&lock_);
        // First, since the queue or the context may have the last reference to the directory.
        if (owner_) std::exchange(owner_, nullptr)->Remove(this);
        subscriber_.Revoke();
        return S_OK;
    }

    HRESULT PostChangeEvent() {
        const CCritSecLock guard(&lock_);
        return subscriber_.PostChangeEvent();
    }

    void Detach() {
        const CCritSecLock guard(&lock_);
        owner_ = nullptr;
    }

private:
    CCritSec lock_;
    CSubscriber subscriber_;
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
    if (const CCritSecLock guard(&listLock_); !isSuppressed_) due = subscriptions_;
    for (CDirectorySubscription* subscription : std::views::keys(due)) subscription->PostChangeEvent();
    return S_OK;
}
CATCH_RETURN()

void CDirectorySubscriptionList::SuppressNotifications() {
    const CCritSecLock guard(&listLock_);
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
        leaving.swap(subscriptions_);
    }
    for (CDirectorySubscription* subscription : std::views::keys(leaving)) {
        subscription->Detach();
        subscription->PostChangeEvent();
    }
}

}  // namespace kvds
