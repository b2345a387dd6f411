#pragma once

#include <vector>

#include "foundation/com/Com.h"

namespace kvds {

/// The sinks of a data feed, which derives from this and supplies Start and Stop. A sink gets each call once for
/// every time that it was advised.
class CDataFeedClientList : public IKVDSDataFeed {
public:
    STDMETHODIMP Advise(IKVDSDataFeedClient* client) override;
    STDMETHODIMP Unadvise(IKVDSDataFeedClient* client) override;

protected:
    using Notice = decltype(&IKVDSDataFeedClient::OnFeedStarted);
    using ObjectEvent = decltype(&IKVDSDataFeedClient::OnObjectEvent0);

    ~CDataFeedClientList() = default;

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
