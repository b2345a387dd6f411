#pragma once

#include "foundation/com/Com.h"

// The way into the indexing service. Here it runs inside each client's process, and the processes share its file.
namespace kvds::framework {

/// There is no server to start, so the service is always ready.
class CIndexStoreLauncher final : public ComObject<IKVCFIndexStoreLauncher, IKVCFFreeThreaded> {
public:
    STDMETHODIMP RunWhenReady(KVCFReadyCallback callback, void* context) override;
};

/// A connection holds its sink until it is released itself. A client cannot vanish without its process, so no thread
/// is spent on the sink's Wait.
class CIndexStoreHub final : public ComObject<IKVCFIndexStoreHub, IKVCFFreeThreaded> {
public:
    STDMETHODIMP Connect(IKVCFIndexStoreEventSink* sink, IKVCFIndexStoreConnection** connection) override;
};

}  // namespace kvds::framework
