#include "framework/events/EventQueue.h"

#include "framework/events/Background.h"

namespace kvds::framework {

HRESULT CEventQueue::Initialize() {
    notEmpty_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return notEmpty_ ? S_OK : ResultFromLastError();
}

STDMETHODIMP CEventQueue::PostEvent(IKVCFEvent* event) try {
    if (!event) return E_POINTER;
    Events posted(1);
    RETURN_IF_FAILED(posted.front().Attach(event));

    const CCritSecLock guard(&lock_);
    if (events_.empty()) SetEvent(notEmpty_.get());
    events_.splice(events_.end(), posted);
    return StartDelivery();
}
CATCH_RETURN()

STDMETHODIMP CEventQueue::WaitForEvent(long timeout, IKVCFEvent** event) {
    RETURN_IF_FAILED(ClearOut(event));
    const DWORD start = GetTickCount();
    for (;;) {
        // An event whose apartment has ended is lost, and another thread may have been quicker.
        if (const Events first = TakeFirst(); !first.empty() && SUCCEEDED(first.front().CopyTo(event))) return S_OK;
        const DWORD left = timeout < 0 ? INFINITE : timeout - std::min<DWORD>(GetTickCount() - start, timeout);
        if (const HRESULT result = WaitServingCalls(notEmpty_.get(), left); result != S_OK) return result;
    }
}

HRESULT CEventQueue::DeliverTo(IKVCFEventHandler* handler) try {
    Handler other;
    if (handler) {
        other = std::make_shared<Handler::element_type>();
        RETURN_IF_FAILED(other->Attach(handler));
    }
    const CCritSecLock guard(&lock_);
    handler_.swap(other);
    return StartDelivery();
}
CATCH_RETURN()

CEventQueue::Events CEventQueue::TakeFirst() {
    Events first;
    const CCritSecLock guard(&lock_);
    if (!events_.empty()) first.splice(first.end(), events_, events_.begin());
    if (events_.empty()) ResetEvent(notEmpty_.get());
    return first;
}

/// Under the lock.
HRESULT CEventQueue::StartDelivery() {
    if (isDelivering_ || !handler_ || events_.empty()) return S_OK;
    RETURN_IF_FAILED(RunInBackground(Duration::Brief, [self = ComPtr<CEventQueue>(this)] { self->Deliver(); }));
    isDelivering_ = true;
    return S_OK;
}

void CEventQueue::Deliver() {
    for (;;) {
        Handler holder;
        Events first;
        {
            const CCritSecLock guard(&lock_);
            isDelivering_ = handler_ && !events_.empty();
            if (!isDelivering_) return;
            holder = handler_;
            first = TakeFirst();
        }
        ComPtr<IKVCFEventHandler> handler;
        ComPtr<IKVCFEvent> event;
        if (SUCCEEDED(holder->CopyTo(&handler)) && SUCCEEDED(first.front().CopyTo(&event))) {
            handler->HandleEvent(this, event.Get());
        }
    }
}

}  // namespace kvds::framework
