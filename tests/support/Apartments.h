#pragma once

#include <functional>

#include "foundation/com/Thread.h"

namespace kvds::test {

/// A thread in a single-threaded apartment of its own, which serves calls until it is destroyed.
class ApartmentThread {
public:
    ApartmentThread();
    ~ApartmentThread();

    /// Runs the work on the thread and waits for it; an exception comes through to the caller.
    void Run(const std::function<void()>& work);

private:
    DWORD Pump();

    UniqueHandle idle_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    UniqueHandle workGiven_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    std::function<void()> work_;
    CThread thread_{[this] { return Pump(); }, "Apartment"};
};

}  // namespace kvds::test
