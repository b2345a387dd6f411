/*
 * Keeps posted events in a list and delivers them from one pool work item at a time. SetHandler
 * and PostEvent end in Schedule, which queues Work once there are both a handler and an event;
 * Work then calls DeliverNext until either is missing. The lock guards the list, the handler and
 * the flag, but is not held while the handler runs.
 */
#include "framework/events/EventDispatcher.h"

#include "foundation/com/Thread.h"

namespace kvds::framework {
namespace {

/// A pool thread still runs a few instructions of this DLL after it has released the last object.
bool StayLoaded() {
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<const wchar_t*>(ThisModule()), &module);
}

}  // namespace

STDMETHODIMP CEventDispatcher::SetHandler(IKVCFEventHandler* handler) try {
    Handler holder;
    if (handler) {
        holder = std::make_shared<Handler::element_type>();
        RETURN_IF_FAILED(holder->Attach(handler));
    }
    const CCritSecLock guard(&lock_);
    // The old handler ends up in holder, which outlives the guard and so is released outside the
    // lock.
    handler_.swap(holder);
    return Schedule();
}
CATCH_RETURN()

STDMETHODIMP CEventDispatcher::PostEvent(IKVCFEvent* event) try {
    if (!event) return E_POINTER;
    Events posted(1);
    RETURN_IF_FAILED(posted.front().Attach(event));
    const CCritSecLock guard(&lock_);
    events_.splice(events_.end(), posted);
    return Schedule();
}
CATCH_RETURN()

STDMETHODIMP CEventDispatcher::WaitForEvent(long, IKVCFEvent** event) {
    RETURN_IF_FAILED(ClearOut(event));
    return E_NOTIMPL;
}

/// The caller holds the lock, which keeps the work from ending before it has been given its reference.
HRESULT CEventDispatcher::Schedule() {
    if (isScheduled_ || !handler_ || events_.empty()) return S_OK;
    if (!StayLoaded() || !QueueUserWorkItem(Work, this, WT_EXECUTELONGFUNCTION)) return ResultFromLastError();
    // This reference belongs to the pool thread, and Work releases it.
    AddRef();
    isScheduled_ = true;
    return S_OK;
}

DWORD WINAPI CEventDispatcher::Work(void* self) {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    auto* const dispatcher = static_cast<CEventDispatcher*>(self);
    while (dispatcher->DeliverNext()) continue;
    dispatcher->Release();
    return 0;
}

bool CEventDispatcher::DeliverNext() {
    Handler holder;
    Events next;
    {
        const CCritSecLock guard(&lock_);
        // Cleared under the lock that found nothing to do, so a later post queues new work.
        isScheduled_ = handler_ && !events_.empty();
        if (!isScheduled_) return false;
        holder = handler_;
        next.splice(next.end(), events_, events_.begin());
    }
    ComPtr<IKVCFEventHandler> handler;
    ComPtr<IKVCFEvent> event;
    if (SUCCEEDED(holder->CopyTo(&handler)) && SUCCEEDED(next.front().CopyTo(&event))) {
        handler->HandleEvent(this, event.Get());
    }
    return true;
}

}  // namespace kvds::framework
