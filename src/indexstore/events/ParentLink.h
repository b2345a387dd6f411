#pragma once

#include <functional>

#include "foundation/com/Com.h"

namespace kvds {

/// What an event dispatcher holds in place of a directory, so that it does not keep the directory alive.
///
/// An event that finds the link whole borrows a reference to the owner, and is delivered outside the link's lock. So
/// releasing the owner never waits for an event, and the owner may come to its end on the dispatcher's thread.
class CParentLink final : public ComObject<IKVCFEventHandler, IKVCFFreeThreaded> {
public:
    using Callback = std::function<HRESULT()>;

    CParentLink(IUnknown* owner, Callback callback) : owner_(owner), callback_(std::move(callback)) {}

    STDMETHODIMP HandleEvent(IKVCFEventQueue*, IKVCFEvent*) override;

private:
    friend class CParentLinkHolder;

    CCritSec lock_;
    IUnknown* owner_;
    const Callback callback_;
};

/// The owner's end of the link. The owner's Release must go through ReleaseOwner.
class CParentLinkHolder {
public:
    CParentLinkHolder(IUnknown* owner, CParentLink::Callback callback)
        : link_(Make<CParentLink>(owner, std::move(callback))) {}

    IKVCFEventHandler* GetLink() const { return link_.Get(); }

    /// Drops one of the owner's references. True when it was the last: the link is then cut, and no event is using
    /// the owner.
    bool ReleaseOwner(LONG* references);

private:
    void Cut();

    const ComPtr<CParentLink> link_;
};

}  // namespace kvds
