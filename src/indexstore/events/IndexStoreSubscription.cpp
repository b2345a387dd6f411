#include "indexstore/events/IndexStoreSubscription.h"

#include <atomic>

#include "indexstore/events/Subscriber.h"

namespace kvds {
namespace {

class CIndexStoreSubscription final : public ComObject<IKVCFEventSubscription>, CIndexStoreListener {
public:
    ~CIndexStoreSubscription() override {
        if (cookie_ != NotListening) Unsubscribe();
    }

    HRESULT Initialize(CIndexStoreClient* store, BSTR uri, IKVCFEventContext* context, IKVCFEventQueue* queue) {
        store_ = store;
        RETURN_IF_FAILED(subscriber_.Attach(queue, context));
        long cookie = NotListening;
        RETURN_IF_FAILED(store_->Listen(uri, &cookie));
        // A cookie that is taken is another subscription's to end.
        RETURN_IF_FAILED(store_->AddListener(cookie, this));
        cookie_ = cookie;
        return S_OK;
    }

    STDMETHODIMP GetContext(IKVCFEventContext** context) override {
        RETURN_IF_FAILED(subscriber_.GetContext(context));
        return *context ? S_OK : E_INVALIDARG;
    }

    STDMETHODIMP GetQueue(IKVCFEventQueue** queue) override { return subscriber_.GetQueue(queue); }

    STDMETHODIMP Unsubscribe() override {
        const long cookie = cookie_;
        RETURN_IF_FAILED(store_->RemoveListener(cookie));
        ComPtr<IKVCFIndexStoreService> session;
        RETURN_IF_FAILED(store_->GetSession(&session));
        RETURN_IF_FAILED(session->Unlisten(cookie));
        cookie_ = NotListening;
        return S_OK;
    }

private:
    static constexpr long NotListening = 0;

    void OnIndexStoreEvent(ULONG) override { subscriber_.PostChangeEvent(); }

    ComPtr<CIndexStoreClient> store_;
    CSubscriber subscriber_;
    std::atomic<long> cookie_ = NotListening;
};

}  // namespace

HRESULT CreateIndexStoreSubscription(CIndexStoreClient* store, BSTR uri, IKVCFEventContext* context,
                                     IKVCFEventQueue* queue, IKVCFEventSubscription** subscription) {
    return CreateObject<CIndexStoreSubscription>(subscription, store, uri, context, queue);
}

}  // namespace kvds
