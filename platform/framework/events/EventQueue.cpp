/*
 * Passes events between threads through a list and a signal that mirrors whether the list has
 * anything in it. PostEvent and TakeFirst change both under one lock, while WaitForEvent
 * alternates between taking and waiting.
 */
#include "framework/events/EventQueue.h"

#include "framework/events/Background.h"

namespace kvds::framework {

HRESULT CEventQueue::Initialize() {
    // Manual reset lets every waiter through while events remain; TakeFirst resets it.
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
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CEventQueue::WaitForEvent(long timeout, IKVCFEvent** event) {
    RETURN_IF_FAILED(ClearOut(event));
    const DWORD start = GetTickCount();
    for (;;) {
        // An event whose apartment has ended is lost, and another thread may have been quicker.
        if (const Events first = TakeFirst(); !first.empty() && SUCCEEDED(first.front().CopyTo(event))) return S_OK;
        // Unsigned subtraction survives a wrap of the tick count. With a timeout of 100 and 130
        // ticks gone, min yields 100 and the wait is 0, not a huge number.
        const DWORD left = timeout < 0 ? INFINITE : timeout - std::min<DWORD>(GetTickCount() - start, timeout);
        if (const HRESULT result = WaitServingCalls(notEmpty_.get(), left); result != S_OK) return result;
    }
}

CEventQueue::Events CEventQueue::TakeFirst() {
    Events first;
    const CCritSecLock guard(&lock_);
    if (!events_.empty()) first.splice(first.end(), events_, events_.begin());
    if (events_.empty()) ResetEvent(notEmpty_.get());
    return first;
}

}  // namespace kvds::framework
