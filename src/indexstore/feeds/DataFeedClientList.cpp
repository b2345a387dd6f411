#include "indexstore/feeds/DataFeedClientList.h"

#include <algorithm>

namespace kvds {

HRESULT CDataFeedClientList::Advise(IKVDSDataFeedClient* client) try {
    if (!client) return E_POINTER;
    const CCritSecLock guard(&clientsLock_);
    clients_.emplace_back(client);
    return S_OK;
}
CATCH_RETURN()

HRESULT CDataFeedClientList::Unadvise(IKVDSDataFeedClient* client) {
    if (!client) return E_POINTER;
    ComPtr<IKVDSDataFeedClient> withdrawn;  // Released after the lock, since that may run the sink's own code.
    const CCritSecLock guard(&clientsLock_);
    const auto found =
        std::ranges::find_if(clients_, [&](const auto& advised) { return IsSameComObject(client, advised.Get()); });
    if (found == clients_.end()) return E_FAIL;
    withdrawn.Swap(*found);
    clients_.erase(found);
    return S_OK;
}

HRESULT CDataFeedClientList::FireClientCall(Notice notice) try {
    for (const auto& client : Snapshot()) (client.Get()->*notice)();
    return S_OK;
}
CATCH_RETURN()

HRESULT CDataFeedClientList::FireClientCall(ObjectEvent event, IKVDSDataFeedObject* object) try {
    if (!object) return E_POINTER;
    for (const auto& client : Snapshot()) (client.Get()->*event)(object);
    return S_OK;
}
CATCH_RETURN()

CDataFeedClientList::Clients CDataFeedClientList::Snapshot() {
    const CCritSecLock guard(&clientsLock_);
    return clients_;
}

}  // namespace kvds
