#include "indexstore/directories/QueriedDirectory.h"

#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "indexstore/events/IndexStoreSubscription.h"

namespace kvds {

STDMETHODIMP_(ULONG) CQueriedDirectory::Release() {
    // With the reference goes the right to look at the count, so all that is told is whether any is left.
    if (!parentLink_.ReleaseOwner(ReferenceCount())) return 1;
    Teardown();
    Destroy();
    return 0;
}

void CQueriedDirectory::Teardown() {
    DetachAll();
    if (subscription_) subscription_->Unsubscribe();
}

HRESULT CQueriedDirectory::Connect(DirectoryServicesPtr services) {
    services_ = std::move(services);
    return services_ ? InitializeFrame(*services_) : E_POINTER;
}

HRESULT CQueriedDirectory::SetTitle(const wchar_t* title) {
    ComPtr<IKVCFMetaData> metaData;
    CPropertyHelper properties;
    RETURN_IF_FAILED(GetMetaData(0, &metaData));
    RETURN_IF_FAILED(properties.AttachToProperties(metaData.Get()));
    return properties.SetString(Key::Title, title) ? S_OK : E_FAIL;
}

HRESULT CQueriedDirectory::EnsureList() {
    if (state_ != State::Stale) return S_OK;
    state_ = State::Building;
    const HRESULT result = Build();
    state_ = SUCCEEDED(result) ? State::Built : State::Stale;
    return result;
}

/// The notices arrive under the event hub's lock, so a dispatcher carries them to a thread that may wait for ours.
HRESULT CQueriedDirectory::ListenToStore() {
    if (subscription_) return S_OK;
    ComPtr<IKVCFEventDispatcher> dispatcher;
    ComPtr<IKVCFEventQueue> queue;
    RETURN_IF_FAILED(services_->dispatchers.CreateInstance(IID_PPV_ARGS(&dispatcher)));
    RETURN_IF_FAILED(dispatcher->SetHandler(parentLink_.GetLink()));
    RETURN_IF_FAILED(dispatcher->GetQueue(&queue));
    return CreateIndexStoreSubscription(services_->store.Get(), nullptr, nullptr, queue.Get(), &subscription_);
}

HRESULT CQueriedDirectory::OnIndexChanged() {
    const CCritSecLock guard(&lock_);
    MarkStale();
    return NotifyAll();
}

}  // namespace kvds
