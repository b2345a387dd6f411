#include "sources/outlook/OutlookContext.h"

#include <algorithm>

#include "sources/outlook/MapiListings.h"

#ifndef MAPI_NO_COINIT
#define MAPI_NO_COINIT 0x00000008
#endif

namespace kvds {
namespace {

/// The default profile, shared with a running Outlook, without the mail spooler and without any dialog.
constexpr ULONG LogonFlags = MAPI_USE_DEFAULT | MAPI_ALLOW_OTHERS | MAPI_EXTENDED | MAPI_NO_MAIL;

constexpr int StoreRetries = 10;
constexpr DWORD StoreRetryMilliseconds = 100;

HRESULT TryToOpenStore(IMAPISession* session, const CMapiEntryId& id, IMsgStore** store) {
    ComPtr<IMsgStore> opened;
    RETURN_IF_FAILED(session->OpenMsgStore(0, id.Size(), id.Get(), nullptr, MDB_NO_DIALOG | MDB_NO_MAIL, &opened));
    return GetUnwrappedStore(opened.Get(), store);
}

HRESULT OpenStore(IMAPISession* session, const CMapiEntryId& id, IMsgStore** store) {
    HRESULT result = TryToOpenStore(session, id, store);
    for (int retries = 0; FAILED(result) && retries < StoreRetries; ++retries) {
        Sleep(StoreRetryMilliseconds);
        result = TryToOpenStore(session, id, store);
    }
    return result;
}

}  // namespace

bool OutlookContext::Initialize() {
    if (!OpenMapiSession()) return false;
    if (FAILED(factories_.Create())) state_ = State::Failed;
    return state_ == State::Open;
}

HRESULT OutlookContext::OpenStoreByName(const wchar_t* displayName, IMsgStore** store) {
    RETURN_IF_FAILED(ClearOut(store));
    if (!displayName) return E_POINTER;

    const CCritSecLock lock(&storesLock_);
    if (const auto cached = stores_.find(displayName); cached != stores_.end()) return SetOut(store, cached->second);

    CGetMessageStoresList list;
    RETURN_IF_FAILED(ListMessageStores(*mapi_, session_.Get(), list));
    const auto listed = std::ranges::find(list.stores, displayName, &CGetMessageStoresList::Store::displayName);
    if (listed == list.stores.end()) return E_INVALIDARG;

    ComPtr<IMsgStore> opened;
    RETURN_IF_FAILED(OpenStore(session_.Get(), listed->entryId, &opened));
    stores_[displayName] = opened;
    return SetOut(store, opened);
}

bool OutlookContext::OpenMapiSession() {
    if (state_ != State::NotOpened) return false;
    state_ = LogOn() ? State::Open : State::Failed;
    if (state_ == State::Failed) CloseMapiSession();
    return state_ == State::Open;
}

bool OutlookContext::LogOn() {
    mapi_ = std::make_unique<CMapiLibrary>();
    const std::wstring path = GetMapiDllPath();
    if (path.empty() || !mapi_->Load(path.c_str())) return false;

    // The calling thread keeps the apartment that it has.
    MAPIINIT_0 options{MAPI_INIT_VERSION, MAPI_MULTITHREAD_NOTIFICATIONS | MAPI_NO_COINIT};
    isMapiInitialized_ = SUCCEEDED(mapi_->MAPIInitialize(&options));
    return isMapiInitialized_ && SUCCEEDED(mapi_->MAPILogonEx(0, nullptr, nullptr, LogonFlags, &session_));
}

void OutlookContext::CloseMapiSession() {
    for (const auto& [name, store] : stores_) {
        ULONG flags = 0;
        store->StoreLogoff(&flags);
    }
    stores_.clear();

    if (session_) session_->Logoff(0, 0, 0);
    session_.Reset();

    if (std::exchange(isMapiInitialized_, false)) mapi_->MAPIUninitialize();
    mapi_.reset();
}

}  // namespace kvds
