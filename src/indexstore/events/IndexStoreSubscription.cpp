#include "indexstore/events/IndexStoreSubscription.h"

#include <atomic>
#include <memory>

#include "indexstore/events/Subscriber.h"

namespace kvds {
namespace {

/// Posts to a subscriber's queue on the thread of a dispatcher.
class CChangeRelay final : public ComObject<IKVCFEventHandler, IKVCFFreeThreaded> {
public:
    explicit CChangeRelay(std::shared_ptr<const CSubscriber> subscriber) : subscriber_(std::move(subscriber)) {}

    STDMETHODIMP HandleEvent(IKVCFEventQueue*, IKVCFEvent*) override { return subscriber_->PostChangeEvent(); }

private:
    const std::shared_ptr<const CSubscriber> subscriber_;
};

class CIndexStoreSubscription final : public ComObject<IKVCFEventSubscription>, CIndexStoreListener {
public:
    ~CIndexStoreSubscription() override {
        if (cookie_ != NotListening) Unsubscribe();
    }

    HRESULT Initialize(CIndexStoreClient* store, BSTR uri, IKVCFEventContext* context, IKVCFEventQueue* queue) {
        store_ = store;
        RETURN_IF_FAILED(subscriber_->Attach(queue, context));
        if (!subscriber_->IsQueueFreeThreaded()) RETURN_IF_FAILED(RelayThroughDispatcher());
        long cookie = NotListening;
        RETURN_IF_FAILED(store_->Listen(uri, &cookie));
        // A cookie that is taken is another subscription's to end.
        RETURN_IF_FAILED(store_->AddListener(cookie, this));
        cookie_ = cookie;
        return S_OK;
    }

    STDMETHODIMP GetContext(IKVCFEventContext** context) override {
        RETURN_IF_FAILED(subscriber_->GetContext(context));
        return *context ? S_OK : E_INVALIDARG;
    }

    STDMETHODIMP GetQueue(IKVCFEventQueue** queue) override { return subscriber_->GetQueue(queue); }

    STDMETHODIMP Unsubscribe() override {
        const long cookie = cookie_;
        RETURN_IF_FAILED(store_->RemoveListener(cookie));
        if (relay_) relay_->SetHandler(nullptr);
        ComPtr<IKVCFIndexStoreService> session;
        RETURN_IF_FAILED(store_->GetSession(&session));
        RETURN_IF_FAILED(session->Unlisten(cookie));
        cookie_ = NotListening;
        return S_OK;
    }

private:
    static constexpr long NotListening = 0;

    /// The store's notices arrive under the event hub's lock, which Unsubscribe takes too. So a queue that may wait for
    /// its apartment, whose thread may be unsubscribing, is posted to from another thread; it may then still get an
    /// event that was already on its way.
    HRESULT RelayThroughDispatcher() {
        ComPtr<IKVCFEventDispatcher> dispatcher;
        RETURN_IF_FAILED(CreateInstance(CLSID_KVCFEventDispatcher, IID_PPV_ARGS(&dispatcher)));
        ComPtr<IKVCFEventHandler> handler;
        RETURN_IF_FAILED(CreateObject<CChangeRelay>(handler.GetAddressOf(), subscriber_));
        RETURN_IF_FAILED(dispatcher->SetHandler(handler.Get()));
        relay_ = std::move(dispatcher);
        return S_OK;
    }

    void OnIndexStoreEvent(ULONG) override {
        if (relay_) {
            ComPtr<IKVCFEventQueue> queue;
            if (SUCCEEDED(relay_->GetQueue(&queue))) subscriber_->PostChangeEventTo(queue.Get());
        } else {
            subscriber_->PostChangeEvent();
        }
    }

    ComPtr<CIndexStoreClient> store_;
    const std::shared_ptr<CSubscriber> subscriber_ = std::make_shared<CSubscriber>();
    /// Set when the subscriber's queue is not free-threaded.
    ComPtr<IKVCFEventDispatcher> relay_;
    std::atomic<long> cookie_ = NotListening;
};

}  // namespace

HRESULT CreateIndexStoreSubscription(CIndexStoreClient* store, BSTR uri, IKVCFEventContext* context,
                                     IKVCFEventQueue* queue, IKVCFEventSubscription** subscription) {
    return CreateObject<CIndexStoreSubscription>(subscription, store, uri, context, queue);
}

}  // namespace kvds
