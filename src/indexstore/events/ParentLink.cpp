#include "indexstore/events/ParentLink.h"

namespace kvds {

STDMETHODIMP CParentLink::HandleEvent(IKVCFEventQueue*, IKVCFEvent*) {
    ComPtr<IUnknown> owner;
    {
        const CCritSecLock guard(&lock_);
        owner = owner_;
    }
    return owner ? callback_() : S_OK;
}

bool CParentLinkHolder::ReleaseOwner(LONG* references) {
    if (!ReleaseLastUnderLock(references, &link_->lock_)) return false;
    Cut();
    link_->lock_.Unlock();
    return true;
}

void CParentLinkHolder::Cut() {
    link_->owner_ = nullptr;
}

}  // namespace kvds
