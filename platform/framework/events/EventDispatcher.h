#pragma once

#include <list>
#include <memory>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

namespace kvds::framework {

/// Hands events to its handler one at a time and in order, in the multithreaded apartment. It is its own queue.
///
/// Every open directory has one, so it borrows a thread from the system's pool, and only while there are events.
/// Releasing it never waits: what has been posted still arrives, and the handler is released after that.
class CEventDispatcher final : public ComObject<IKVCFEventDispatcher, IKVCFEventQueue, IKVCFFreeThreaded> {
public:
    /// Events wait for as long as there is no handler.
    STDMETHODIMP SetHandler(IKVCFEventHandler* handler) override;
    STDMETHODIMP GetQueue(IKVCFEventQueue** queue) override { return SetOut(queue, ComPtr<CEventDispatcher>(this)); }

    STDMETHODIMP PostEvent(IKVCFEvent* event) override;
    /// Only the handler gets events.
    STDMETHODIMP WaitForEvent(long timeout, IKVCFEvent** event) override;

private:
    using Handler = std::shared_ptr<CAgileGITPtr<IKVCFEventHandler>>;
    using Events = std::list<CAgileGITPtr<IKVCFEvent>>;

    static DWORD WINAPI Work(void* self);
    HRESULT Schedule();
    bool DeliverNext();

    CCritSec lock_;
    Handler handler_;
    Events events_;
    bool isScheduled_ = false;
};

}  // namespace kvds::framework
