#include "foundation/indexing/IndexStoreEventHub.h"

#include "foundation/com/ComObject.h"

namespace kvds {
namespace {

CCritSec instanceLock;
CIndexStoreEventHub* instance = nullptr;

}  // namespace

/// What the service calls back. The hub outlives it.
class CIndexStoreEventSink final : public ComObject<IKVCFIndexStoreEventSink, IKVCFFreeThreaded> {
public:
    explicit CIndexStoreEventSink(CIndexStoreEventHub& hub) : hub_(hub) {}
    ~CIndexStoreEventSink() override { SetEvent(hub_.released_.get()); }

    STDMETHODIMP Wait() override {
        WaitForSingleObject(hub_.stop_.get(), INFINITE);
        return S_OK;
    }

    STDMETHODIMP OnEvent(long cookie) override {
        hub_.Dispatch(cookie);
        return S_OK;
    }

private:
    CIndexStoreEventHub& hub_;
};

HRESULT CIndexStoreEventHub::Acquire(Reference& hub) try {
    const CCritSecLock guard(&instanceLock);
    if (instance) {
        InterlockedIncrement(&instance->references_);
    } else {
        std::unique_ptr<CIndexStoreEventHub> created(new CIndexStoreEventHub);
        RETURN_IF_FAILED(created->Start());
        instance = created.release();
    }
    hub.reset(instance);
    return S_OK;
}
CATCH_RETURN()

void CIndexStoreEventHub::Release() {
    if (!ReleaseLastUnderLock(&references_, &instanceLock)) return;
    delete std::exchange(instance, nullptr);
    instanceLock.Unlock();
}

HRESULT CIndexStoreEventHub::AddListener(ULONG cookie, CIndexStoreListener* listener) try {
    if (!listener) return E_POINTER;
    const CCritSecLock guard(&lock_);
    return listeners_.emplace(cookie, listener).second ? S_OK : E_FAIL;
}
CATCH_RETURN()

HRESULT CIndexStoreEventHub::RemoveListener(ULONG cookie) {
    const CCritSecLock guard(&lock_);
    return listeners_.erase(cookie) > 0 ? S_OK : E_FAIL;
}

HRESULT CIndexStoreEventHub::Dispatch(ULONG cookie) try {
    const CCritSecLock guard(&lock_);
    const auto found = listeners_.find(cookie);
    if (found == listeners_.end()) return E_FAIL;
    found->second->OnIndexStoreEvent(cookie);
    return S_OK;
}
CATCH_RETURN()

HRESULT CIndexStoreEventHub::Start() {
    if (!ready_ || !connected_ || !stop_ || !released_ || !thread_.Start()) return E_FAIL;
    WaitForSingleObject(ready_.get(), INFINITE);
    const HRESULT result = ConnectSink();
    SetEvent(connected_.get());
    return result;
}

HRESULT CIndexStoreEventHub::ConnectSink() {
    ComPtr<IKVCFIndexStoreEventSink> sink;
    RETURN_IF_FAILED(sink_.CopyTo(&sink));
    ComPtr<IKVCFIndexStoreHub> service;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFIndexStoreHub, IID_PPV_ARGS(&service)));
    ComPtr<IKVCFIndexStoreConnection> connection;
    RETURN_IF_FAILED(service->Connect(sink.Get(), &connection));
    return connection_.Attach(connection.Get());
}

/// Keeps the multithreaded apartment, in which events arrive, alive for as long as the service holds the sink.
DWORD CIndexStoreEventHub::ThreadProc() {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    ComPtr<IKVCFIndexStoreEventSink> sink;
    const bool hasSink = SUCCEEDED(CreateObject<CIndexStoreEventSink>(sink.GetAddressOf(), *this));
    sink_.Attach(sink.Get());
    SetEvent(ready_.get());

    WaitForSingleObject(connected_.get(), INFINITE);
    sink.Reset();
    sink_.Revoke();
    if (hasSink) WaitForSingleObject(released_.get(), INFINITE);
    return 0;
}

void CIndexStoreEventHub::Shutdown() {
    if (!thread_.IsStarted()) return;
    SetEvent(stop_.get());
    connection_.Revoke();
    thread_.Join(INFINITE);
}

}  // namespace kvds
