#pragma once

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

namespace kvds {

/// A subscriber's queue and context, for any apartment. Attach and Revoke need it to themselves.
///
/// Change events are all alike, so one is made here and posted again and again. Telling of a change thus never waits
/// for the apartment of the context, whose thread may be waiting to unsubscribe.
class CSubscriber {
public:
    /// The context may be NULL.
    HRESULT Attach(IKVCFEventQueue* queue, IKVCFEventContext* context);
    void Revoke();

    // Both give S_OK and NULL when there is none.
    HRESULT GetContext(IKVCFEventContext** context) const;
    HRESULT GetQueue(IKVCFEventQueue** queue) const;

    HRESULT PostChangeEvent() const;

private:
    CAgileGITPtr<IKVCFEventQueue> queue_;
    ComPtr<IKVCFEvent> event_;
};

}  // namespace kvds
