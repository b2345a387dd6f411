#pragma once

#include <vector>

#include "foundation/com/Com.h"

namespace kvds {

/// The base of a data feed, which holds its sinks. A sink gets each call once for every time that it was advised.
class CDataFeedClientList {
protected:
    using Notice = decltype(&IKVDSDataFeedClient::OnFeedStarted);
    using ObjectEvent = decltype(&IKVDSDataFeedClient::OnObjectEvent0);

    HRESULT Advise(IKVDSDataFeedClient* client);
    /// E_FAIL when the object, by whichever of its pointers, is not a sink.
    HRESULT Unadvise(IKVDSDataFeedClient* client);

    // The sinks are called without the lock, so they may advise and unadvise. What they answer is ignored.
    HRESULT FireClientCall(Notice notice);
    HRESULT FireClientCall(ObjectEvent event, IKVDSDataFeedObject* object);

private:
    using Clients = std::vector<ComPtr<IKVDSDataFeedClient>>;

    Clients Snapshot();

    CCritSec clientsLock_;
    Clients clients_;
};

}  // namespace kvds
