/*
 * Marks the listeners that a change concerns and sends their cookies to one sink from a separate
 * thread. OnChange wakes Run, which also polls for changes from outside; SendNotices takes the due
 * cookies under the lock and calls the sink without it.
 */
#include "framework/indexstore/ChangeNotifier.h"

#include "foundation/com/ComException.h"

namespace kvds::framework {
namespace {

/// How often the file is checked for the changes of other processes.
constexpr DWORD PollMilliseconds = 250;

}  // namespace

CChangeNotifier::CChangeNotifier(std::shared_ptr<CIndexDatabase> database, IKVCFIndexStoreEventSink* sink)
    : database_(std::move(database)) {
    if (!wakeUp_) ThrowIfFailed(E_OUTOFMEMORY);
    ThrowIfFailed(sink_.Attach(sink));
    // Comes last, because OnChange may be called from here on, and a constructor that throws later
    // would leave a dangling observer.
    database_->AddObserver(this);
}

long CChangeNotifier::Listen(const void* owner, std::optional<std::string> location) {
    // Read before the lock is taken, to keep the lock order. An outside change after this raises
    // the count and so still makes a notice.
    const std::int64_t outsideChanges = database_->GetOutsideChangeCount();
    const CCritSecLock guard(&lock_);
    if (stopped_) ThrowIfFailed(CO_E_OBJNOTCONNECTED);
    if (!thread_.IsStarted() && !thread_.Start()) ThrowIfFailed(E_OUTOFMEMORY);
    // Without listeners the thread waits with no timeout, and has to be woken to begin polling.
    if (listeners_.empty()) SetEvent(wakeUp_.get());

    do {
        ++lastCookie_;
    } while (lastCookie_ == 0 || listeners_.contains(lastCookie_));
    listeners_.emplace(lastCookie_, Listener{owner, std::move(location), outsideChanges});
    return lastCookie_;
}

bool CChangeNotifier::Unlisten(const void* owner, long cookie) {
    const CCritSecLock guard(&lock_);
    const auto found = listeners_.find(cookie);
    if (found == listeners_.end() || found->second.owner != owner) return false;
    listeners_.erase(found);
    return true;
}

void CChangeNotifier::UnlistenAll(const void* owner) {
    const CCritSecLock guard(&lock_);
    std::erase_if(listeners_, [&](const auto& entry) { return entry.second.owner == owner; });
}

void CChangeNotifier::Stop() {
    // First no more changes come in, then the thread ends, and only then is the sink revoked that
    // a notice may still need.
    database_->RemoveObserver(this);
    {
        const CCritSecLock guard(&lock_);
        stopped_ = true;
    }
    SetEvent(wakeUp_.get());
    thread_.Join(INFINITE);
    sink_.Revoke();
}

void CChangeNotifier::OnChange(std::string_view location) {
    const CCritSecLock guard(&lock_);
    bool hasNews = false;
    for (auto& [cookie, listener] : listeners_) {
        // A change deep below may make a folder appear, and a removal above may take it away.
        const auto& watched = listener.location;
        // A listener on a folder hears of its children and its parent, but not of a sibling.
        if (watched && !IsAtOrBelow(location, *watched) && !IsAtOrBelow(*watched, location)) continue;
        hasNews |= !std::exchange(listener.isDue, true);
    }
    if (hasNews) SetEvent(wakeUp_.get());
}

DWORD CChangeNotifier::Run() {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    while (!stopped_) {
        WaitForSingleObject(wakeUp_.get(), HasListeners() ? PollMilliseconds : INFINITE);
        if (!stopped_) SendNotices();
    }
    return 0;
}

bool CChangeNotifier::HasListeners() {
    const CCritSecLock guard(&lock_);
    return !listeners_.empty();
}

std::vector<long> CChangeNotifier::TakeDueCookies() {
    const std::int64_t outsideChanges = database_->GetOutsideChangeCount();
    const CCritSecLock guard(&lock_);
    std::vector<long> cookies;
    cookies.reserve(listeners_.size());
    for (auto& [cookie, listener] : listeners_) {
        if (listener.isDue || outsideChanges > listener.outsideChangesSeen) cookies.push_back(cookie);
        listener.isDue = false;
        // A listener added after the count was read may have seen a higher one: with 7 read here
        // and 8 seen there, 8 stays.
        listener.outsideChangesSeen = std::max(listener.outsideChangesSeen, outsideChanges);
    }
    return cookies;
}

/// After a failure the notices are still due, and go out at the next poll.
HRESULT CChangeNotifier::SendNotices() try {
    ComPtr<IKVCFIndexStoreEventSink> sink;
    // Copied before the cookies are taken, since taking them clears their flags.
    RETURN_IF_FAILED(sink_.CopyTo(&sink));
    for (const long cookie : TakeDueCookies()) sink->OnEvent(cookie);
    return S_OK;
}
CATCH_RETURN()

}  // namespace kvds::framework
