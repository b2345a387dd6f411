#pragma once

#include <KVCommonFramework.h>

#include <map>
#include <memory>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/CritSec.h"
#include "foundation/com/Thread.h"

namespace kvds {

/// Hears of the changes that the index store reports under one cookie.
class CIndexStoreListener {
public:
    /// Called in the multithreaded apartment with the hub's lock held, so it should only pass the news on. It must not
    /// release the last index-store client.
    virtual void OnIndexStoreEvent(ULONG cookie) = 0;

protected:
    ~CIndexStoreListener() = default;
};

/// The process's one connection to the indexing service, and the way back for the service's events. It lives for as
/// long as a client holds it.
class CIndexStoreEventHub {
public:
    struct Releaser {
        void operator()(CIndexStoreEventHub* hub) const { hub->Release(); }
    };
    using Reference = std::unique_ptr<CIndexStoreEventHub, Releaser>;

    /// Starts the hub when there is none.
    static HRESULT Acquire(Reference& hub);
    ~CIndexStoreEventHub() { Shutdown(); }

    HRESULT GetConnection(IKVCFIndexStoreConnection** connection) const { return connection_.CopyTo(connection); }

    /// The listener is not counted; it must live until it is removed. E_FAIL when the cookie is taken.
    HRESULT AddListener(ULONG cookie, CIndexStoreListener* listener);
    /// Waits for a call that the listener is in. E_FAIL when the cookie has no listener.
    HRESULT RemoveListener(ULONG cookie);

private:
    friend class CIndexStoreEventSink;

    CIndexStoreEventHub() = default;

    void Release();
    HRESULT Start();
    HRESULT ConnectSink();
    DWORD ThreadProc();
    HRESULT Dispatch(ULONG cookie);
    void Shutdown();

    static UniqueHandle NewEvent() { return UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr)); }

    LONG references_ = 1;

    CCritSec lock_;
    std::map<ULONG, CIndexStoreListener*> listeners_;

    const UniqueHandle ready_ = NewEvent();      ///< The thread has made the sink.
    const UniqueHandle connected_ = NewEvent();  ///< The service has been offered the sink.
    const UniqueHandle stop_ = NewEvent();       ///< The hub is shutting down.
    const UniqueHandle released_ = NewEvent();   ///< The sink is gone.

    CAgileGITPtr<IKVCFIndexStoreEventSink> sink_;
    CAgileGITPtr<IKVCFIndexStoreConnection> connection_;
    CThread thread_{[this] { return ThreadProc(); }, "Index store events"};
};

}  // namespace kvds
