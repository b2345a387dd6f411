#pragma once

#include <memory>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

namespace kvds::framework {

/// Posts an event to a subscriber's queue whenever something in a folder has changed, until the subscription is ended
/// or released. A subscription works on without this object.
class CFileSystemEvents final : public ComObject<IKVCFFileSystemEvents, IKVCFFreeThreaded> {
public:
    /// The only type of event here is EventType::DirEntry. The factory serves the subscriptions that follow.
    STDMETHODIMP RegisterEventFactory(REFGUID eventType, IKVCFEventFactory* factory) override;
    STDMETHODIMP Subscribe(BSTR path, VARIANT_BOOL subfolders, IKVCFEventQueue* queue, IKVCFEventContext* context,
                           IKVCFEventSubscription** subscription) override;

private:
    CCritSec lock_;
    std::shared_ptr<const CAgileGITPtr<IKVCFEventFactory>> factory_;
};

}  // namespace kvds::framework
