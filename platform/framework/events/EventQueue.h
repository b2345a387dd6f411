#pragma once

#include <list>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"
#include "foundation/com/Handles.h"

namespace kvds::framework {

/// Events in the order in which they were posted, for any number of threads on either side. It can also deliver them
/// itself, one at a time, which takes a thread only while there are any.
class CEventQueue final : public ComObject<IKVCFEventQueue, IKVCFFreeThreaded> {
public:
    HRESULT Initialize();

    STDMETHODIMP PostEvent(IKVCFEvent* event) override;
    STDMETHODIMP WaitForEvent(long timeout, IKVCFEvent** event) override;

    /// From now on, and for the events that are waiting already. NULL ends the delivery.
    HRESULT DeliverTo(IKVCFEventHandler* handler);

private:
    using Events = std::list<CAgileGITPtr<IKVCFEvent>>;
    using Handler = std::shared_ptr<CAgileGITPtr<IKVCFEventHandler>>;

    Events TakeFirst();
    HRESULT StartDelivery();
    void Deliver();

    /// Never held while a holder is used, since that may have to wait for another apartment.
    CCritSec lock_;
    Events events_;
    /// Set exactly while there are events.
    UniqueHandle notEmpty_;
    Handler handler_;
    bool isDelivering_ = false;
};

/// Gives access to a queue that delivers to a handler. The queue works on without the dispatcher.
class CEventDispatcher final : public ComObject<IKVCFEventDispatcher, IKVCFFreeThreaded> {
public:
    HRESULT Initialize() { return CreateObject<CEventQueue>(queue_.GetAddressOf()); }

    STDMETHODIMP SetHandler(IKVCFEventHandler* handler) override { return queue_->DeliverTo(handler); }
    STDMETHODIMP GetQueue(IKVCFEventQueue** queue) override { return SetOut(queue, queue_); }

private:
    ComPtr<CEventQueue> queue_;
};

}  // namespace kvds::framework
