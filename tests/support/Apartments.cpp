/*
 * Lends a message-pumping thread to callers, one piece of work at a time. Two auto-reset events
 * pass the turn: idle_ wakes whoever waits for the thread, workGiven_ wakes the thread. No lock
 * guards work_, so calls of Run must not overlap.
 */
#include "support/Apartments.h"

#include <exception>

namespace kvds::test {

ApartmentThread::ApartmentThread() {
    thread_.Start();
    WaitForSingleObject(idle_.get(), INFINITE);
}

ApartmentThread::~ApartmentThread() {
    work_ = nullptr;
    SetEvent(workGiven_.get());
    thread_.Join(INFINITE);
}

void ApartmentThread::Run(const std::function<void()>& work) {
    std::exception_ptr failure;
    work_ = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    SignalObjectAndWait(workGiven_.get(), idle_.get(), INFINITE, FALSE);
    if (failure) std::rethrow_exception(failure);
}

DWORD ApartmentThread::Pump() {
    const ApartmentScope apartment(COINIT_APARTMENTTHREADED);
    for (HANDLE workGiven = workGiven_.get();; work_()) {
        SetEvent(idle_.get());
        while (MsgWaitForMultipleObjects(1, &workGiven, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
        }
        // The destructor leaves work_ empty as its sign to end; Run always sets it.
        if (!work_) return 0;
    }
}

}  // namespace kvds::test
