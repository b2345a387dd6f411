#pragma once

#include <windows.h>

namespace kvds {

/// A lock that its owner may enter again.
class CCritSec : public CRITICAL_SECTION {
public:
    CCritSec() { InitializeCriticalSection(this); }
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;
    ~CCritSec() { DeleteCriticalSection(this); }

    void Lock() { EnterCriticalSection(this); }
    void Unlock() { LeaveCriticalSection(this); }
};

/// Holds a CCritSec for the length of a scope.
class CCritSecLock {
public:
    [[nodiscard]] explicit CCritSecLock(CCritSec* lock) : lock_(lock) { lock_->Lock(); }
    CCritSecLock(const CCritSecLock&) = delete;
    CCritSecLock& operator=(const CCritSecLock&) = delete;
    ~CCritSecLock() { lock_->Unlock(); }

private:
    CCritSec* const lock_;
};

/// Drops a reference to an object that is handed out under `lock`, so that no dying object is ever handed out.
/// True when it was the last one: the lock is then held, and the caller destroys the object and leaves it.
inline bool ReleaseLastUnderLock(LONG* count, CRITICAL_SECTION* lock) {
    for (LONG seen = InterlockedCompareExchange(count, 0, 0); seen > 1;) {
        const LONG found = InterlockedCompareExchange(count, seen - 1, seen);
        if (found == seen) return false;
        seen = found;
    }
    EnterCriticalSection(lock);
    if (InterlockedDecrement(count) == 0) return true;
    LeaveCriticalSection(lock);
    return false;
}

}  // namespace kvds
