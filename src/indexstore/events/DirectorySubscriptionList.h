#pragma once

#include <map>

#include "foundation/com/Com.h"

namespace kvds {

class CDirectorySubscription;

/// The subscribers of one directory. It keeps each subscription until that is ended, whether or not the client does.
///
/// A subscription takes the list's lock inside its own, so the list never calls one while it holds its lock.
class CDirectorySubscriptionList {
public:
    /// Holds notifications back for the length of a scope. They are not made up for.
    class Silence {
    public:
        [[nodiscard]] explicit Silence(CDirectorySubscriptionList& list) : list_(list) {
            list_.SuppressNotifications();
        }
        Silence(const Silence&) = delete;
        Silence& operator=(const Silence&) = delete;
        ~Silence() { list_.ResumeNotifications(); }

    private:
        CDirectorySubscriptionList& list_;
    };

    CDirectorySubscriptionList();
    virtual ~CDirectorySubscriptionList();

    /// The context may be NULL.
    HRESULT Subscribe(IKVCFEventQueue* queue, IKVCFEventContext* context, IKVCFEventSubscription** subscription);
    void Remove(CDirectorySubscription* subscription);

    /// A subscriber whose queue fails misses the event.
    HRESULT NotifyAll();
    void SuppressNotifications();
    void ResumeNotifications();

    /// Sends every subscriber a last event, and lets go of them.
    void DetachAll();

private:
    using Subscriptions = std::map<CDirectorySubscription*, ComPtr<CDirectorySubscription>>;

    CCritSec listLock_;
    Subscriptions subscriptions_;
    bool isSuppressed_ = false;
};

}  // namespace kvds
