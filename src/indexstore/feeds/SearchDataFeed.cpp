#include "indexstore/feeds/SearchDataFeed.h"

#include "foundation/LogClient.h"

namespace kvds {
namespace {

constexpr long WaitForever = -1;

/// Carries what a search has found to the sinks.
class CDataFeedObject final : public ComObject<IKVDSDataFeedObject> {
public:
    explicit CDataFeedObject(IUnknown* payload) : payload_(payload) {}

    STDMETHODIMP GetObject(VARIANT* payload) override {
        if (!payload) return E_POINTER;
        RETURN_IF_FAILED(VariantClear(payload));
        return CopyToVariant(payload, payload_.Get());
    }

private:
    const ComPtr<IUnknown> payload_;
};

HRESULT CreateDataFeedObject(IUnknown* payload, IKVDSDataFeedObject** object) {
    return payload ? CreateObject<CDataFeedObject>(object, payload) : E_POINTER;
}

/// Says nothing; it only ends the thread's wait.
class CDataFeedWakeUpEvent final : public ComObject<IKVCFEvent, IKVCFFreeThreaded> {
public:
    STDMETHODIMP GetContext(IKVCFEventContext** context) override { return ClearOut(context); }
};

}  // namespace

HRESULT CSearchDataFeed::Initialize(IKVCFSearchService* service, IKVCFSearchConfig* config) {
    config_ = config;
    RETURN_IF_FAILED(service_.Attach(service));
    return CreateInstance(CLSID_KVCFEventQueue, IID_PPV_ARGS(&queue_));
}

CSearchDataFeed::~CSearchDataFeed() {
    // The thread works on this object, so there is no going on until it could be woken.
    constexpr DWORD RetryMilliseconds = 100;
    while (isRunning_ && FAILED(Stop())) Sleep(RetryMilliseconds);
}

STDMETHODIMP CSearchDataFeed::Start() {
    const CCritSecLock guard(&lock_);
    if (isRunning_) return E_FAIL;
    const HRESULT result = StartSearchFeed();
    isRunning_ = SUCCEEDED(result);
    if (!isRunning_) {
        CancelSearch();
        stopEvent_.reset();
    }
    return result;
}

HRESULT CSearchDataFeed::StartSearchFeed() {
    ComPtr<IKVCFSearchService> service;
    RETURN_IF_FAILED(service_.CopyTo(&service));
    RETURN_IF_FAILED(service->StartSearch(config_.Get(), queue_.Get(), nullptr, 0, &search_));

    stopEvent_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (stopEvent_ && thread_.Start()) return S_OK;
    if (const CLogClient log(L"KVDataServices"); log.IsErrorEnabled()) {
        log.LogError(L"Could not start background thread!", L"KVSearchDataFeed", __LINE__);
    }
    return E_FAIL;
}

STDMETHODIMP CSearchDataFeed::Stop() {
    if (IsFeedThread()) return E_FAIL;  // It would wait for itself.
    const CCritSecLock guard(&stopLock_);
    return StopSearchFeed();
}

HRESULT CSearchDataFeed::StopSearchFeed() {
    {
        const CCritSecLock guard(&lock_);
        if (!isRunning_) return E_FAIL;
        CancelSearch();
    }
    SetEvent(stopEvent_.get());
    ComPtr<IKVCFEvent> wakeUp;
    RETURN_IF_FAILED(CreateObject<CDataFeedWakeUpEvent>(wakeUp.GetAddressOf()));
    RETURN_IF_FAILED(queue_->PostEvent(wakeUp.Get()));
    thread_.Join(INFINITE);

    const CCritSecLock guard(&lock_);
    isRunning_ = false;
    stopEvent_.reset();
    return S_OK;
}

void CSearchDataFeed::CancelSearch() {
    if (search_) search_->Cancel();
    search_.Reset();
}

bool CSearchDataFeed::IsFeedThread() {
    const CCritSecLock guard(&lock_);
    return isRunning_ && thread_.GetId() == GetCurrentThreadId();
}

STDMETHODIMP CSearchDataFeed::GetSearchState(KVCFSearchState* state) {
    const CCritSecLock guard(&lock_);
    return SetOut(state, state_);
}

STDMETHODIMP CSearchDataFeed::GetProgress(double* progress) {
    const CCritSecLock guard(&lock_);
    return SetOut(progress, progress_);
}

HRESULT CSearchDataFeed::ThreadProc() {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    RETURN_IF_FAILED(apartment.Result());
    DataFeedThreadLoop();
    return S_OK;
}

void CSearchDataFeed::DataFeedThreadLoop() {
    FireClientCall(&IKVDSDataFeedClient::OnFeedStarted);
    for (;;) {
        ComPtr<IKVCFEvent> event;
        queue_->WaitForEvent(WaitForever, &event);
        if (WaitForSingleObject(stopEvent_.get(), 0) != WAIT_TIMEOUT) break;
        if (const auto searchEvent = TryQuery<IKVCFSearchEvent>(event.Get())) HandleEvent(searchEvent.Get());
    }
    FireClientCall(&IKVDSDataFeedClient::OnFeedStopped);
}

HRESULT CSearchDataFeed::HandleEvent(IKVCFSearchEvent* event) {
    long type = 0;
    RETURN_IF_FAILED(event->GetType(&type));
    ComPtr<IUnknown> payload;
    RETURN_IF_FAILED(event->GetPayload(&payload));
    ComPtr<IKVDSDataFeedObject> object;
    if (payload) RETURN_IF_FAILED(CreateDataFeedObject(payload.Get(), &object));

    switch (type) {
    case SearchEventObjectFound: return FireClientCall(&IKVDSDataFeedClient::OnObjectEvent0, object.Get());
    case SearchEventObjectChanged: return FireClientCall(&IKVDSDataFeedClient::OnObjectEvent1, object.Get());
    case SearchEventObjectRemoved: return FireClientCall(&IKVDSDataFeedClient::OnObjectEvent2, object.Get());
    case SearchEventState: return Record(state_, event, &IKVCFSearchEvent::GetState);
    case SearchEventProgress: return Record(progress_, event, &IKVCFSearchEvent::GetProgress);
    default: return S_OK;
    }
}

template <class Value, class Getter>
HRESULT CSearchDataFeed::Record(Value& field, IKVCFSearchEvent* event, Getter get) {
    Value value{};
    RETURN_IF_FAILED((event->*get)(&value));
    const CCritSecLock guard(&lock_);
    field = value;
    return S_OK;
}

HRESULT CreateSearchDataFeed(IKVCFSearchService* service, IKVCFSearchConfig* config, IKVDSDataFeed** feed) {
    RETURN_IF_FAILED(ClearOut(feed));
    return service ? CreateObject<CSearchDataFeed>(feed, service, config) : E_POINTER;
}

}  // namespace kvds
