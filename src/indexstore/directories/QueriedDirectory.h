#pragma once

#include "indexstore/directories/VirtualDirectoryBase.h"
#include "indexstore/events/ParentLink.h"

namespace kvds {

/// The base of a directory whose children come from the index store. It reads them when they are first needed, and
/// from then on listens: any change of the store makes the list stale, and is passed on to the subscribers.
class CQueriedDirectory : public CVirtualDirectoryBase {
public:
    STDMETHODIMP_(ULONG) Release() final;

    /// Writes the title into the directory's own metadata.
    HRESULT SetTitle(const wchar_t* title);

protected:
    HRESULT Connect(DirectoryServicesPtr services);

    // The caller of these two holds the lock.
    HRESULT EnsureList();
    void MarkStale() { state_ = State::Stale; }

    /// Has the store's changes reported from now on. Build calls it before its first query, so that none is missed.
    HRESULT ListenToStore();

    DirectoryServicesPtr services_;

private:
    enum class State { Stale, Building, Built };

    /// Reads the children anew, under the lock. What it has filed before a failure stays until the next try.
    virtual HRESULT Build() noexcept = 0;

    HRESULT OnIndexChanged();
    void Teardown();

    State state_ = State::Stale;
    ComPtr<IKVCFEventSubscription> subscription_;
    CParentLinkHolder parentLink_{AsInterface(), [this] { return OnIndexChanged(); }};
};

}  // namespace kvds
