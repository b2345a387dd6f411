#pragma once

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

namespace kvds {

/// A subscriber's queue and context, for any apartment. It does not change once it is attached.
///
/// Change events are all alike, so one is made here and posted again and again. Telling of a change thus never waits
/// for the apartment of the context, whose thread may be waiting to unsubscribe.
class CSubscriber {
public:
    /// The context may be NULL.
    HRESULT Attach(IKVCFEventQueue* queue, IKVCFEventContext* context);

    /// S_OK and NULL when there is none.
    HRESULT GetContext(IKVCFEventContext** context) const { return event_->GetContext(context); }
    HRESULT GetQueue(IKVCFEventQueue** queue) const { return queue_.CopyTo(queue); }
    /// When it is not, a post may have to wait for the queue's apartment.
    bool IsQueueFreeThreaded() const { return isQueueFreeThreaded_; }

    HRESULT PostChangeEvent() const;
    /// Posts the same event to another queue.
    HRESULT PostChangeEventTo(IKVCFEventQueue* queue) const { return queue->PostEvent(event_.Get()); }

private:
    CAgileGITPtr<IKVCFEventQueue> queue_;
    bool isQueueFreeThreaded_ = false;
    ComPtr<IKVCFEvent> event_;
};

}  // namespace kvds
