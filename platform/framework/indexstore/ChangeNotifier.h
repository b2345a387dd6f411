#pragma once

#include <atomic>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Thread.h"
#include "framework/indexstore/IndexDatabase.h"

namespace kvds::framework {

/// Tells one client's sink of changes, from a thread that starts with the first listener.
///
/// Changes that come faster than the sink hears of them make one notice. Of another process's change only the fact is
/// known, so it concerns every listener.
class CChangeNotifier final : ChangeObserver {
public:
    CChangeNotifier(std::shared_ptr<CIndexDatabase> database, IKVCFIndexStoreEventSink* sink);
    ~CChangeNotifier() { Stop(); }

    /// Returns a cookie, never 0. Without a location every change is of interest.
    long Listen(const void* owner, std::optional<std::string> location);
    /// False when the owner has no such cookie.
    bool Unlisten(const void* owner, long cookie);
    void UnlistenAll(const void* owner);

    /// Waits for a notice that is on its way, and releases the sink.
    void Stop();

private:
    struct Listener {
        const void* owner;
        std::optional<std::string> location;
        std::int64_t outsideChangesSeen;
        bool isDue = false;
    };

    void OnChange(std::string_view location) override;

    DWORD Run();
    bool HasListeners();
    std::vector<long> TakeDueCookies();
    HRESULT SendNotices();

    const std::shared_ptr<CIndexDatabase> database_;
    CAgileGITPtr<IKVCFIndexStoreEventSink> sink_;

    /// Taken inside the database's lock, never around it.
    CCritSec lock_;
    std::map<long, Listener> listeners_;
    ULONG lastCookie_ = 0;

    std::atomic<bool> stopped_ = false;
    const UniqueHandle wakeUp_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    CThread thread_{[this] { return Run(); }, "Index store notices"};
};

}  // namespace kvds::framework
