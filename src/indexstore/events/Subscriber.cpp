#include "indexstore/events/Subscriber.h"

#include "access/accessors/DirEntryEvent.h"

namespace kvds {

HRESULT CSubscriber::Attach(IKVCFEventQueue* queue, IKVCFEventContext* context) {
    ComPtr<IUnknown> event;
    RETURN_IF_FAILED(CreateDirEntryEvent(context, DirEntryChanged, &event));
    RETURN_IF_FAILED(event.As(&event_));
    isQueueFreeThreaded_ = TryQuery<IKVCFFreeThreaded>(queue).Get() != nullptr;
    return queue_.Attach(queue);
}

HRESULT CSubscriber::PostChangeEvent() const {
    // The queue may end the subscription from inside the call.
    const ComPtr<IKVCFEvent> event = event_;
    ComPtr<IKVCFEventQueue> queue;
    RETURN_IF_FAILED(queue_.CopyTo(&queue));
    return queue->PostEvent(event.Get());
}

}  // namespace kvds
