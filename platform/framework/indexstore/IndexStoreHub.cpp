#include "framework/indexstore/IndexStoreHub.h"

#include "framework/indexstore/IndexStoreSession.h"

namespace kvds::framework {
namespace {

class CIndexStoreConnection final : public ComObject<IKVCFIndexStoreConnection, IKVCFFreeThreaded> {
public:
    explicit CIndexStoreConnection(IKVCFIndexStoreEventSink* sink)
        : notifier_(std::make_shared<CChangeNotifier>(database_, sink)) {}
    /// The client waits for its sink to be released, though a session may live on.
    ~CIndexStoreConnection() override { notifier_->Stop(); }

    STDMETHODIMP OpenSession(long, IKVCFIndexStoreService** session) override {
        return CreateObject<CIndexStoreSession>(session, database_, notifier_);
    }

private:
    const std::shared_ptr<CIndexDatabase> database_ = CIndexDatabase::GetShared();
    const std::shared_ptr<CChangeNotifier> notifier_;
};

}  // namespace

STDMETHODIMP CIndexStoreLauncher::RunWhenReady(KVCFReadyCallback callback, void* context) {
    if (!callback) return E_POINTER;
    callback(context);
    return S_OK;
}

STDMETHODIMP CIndexStoreHub::Connect(IKVCFIndexStoreEventSink* sink, IKVCFIndexStoreConnection** connection) {
    return CreateObject<CIndexStoreConnection>(connection, sink);
}

}  // namespace kvds::framework
