#pragma once

#include <list>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"
#include "foundation/com/Handles.h"

namespace kvds::framework {

/// Events in the order in which they were posted, for any number of threads on either side.
class CEventQueue final : public ComObject<IKVCFEventQueue, IKVCFFreeThreaded> {
public:
    HRESULT Initialize();

    STDMETHODIMP PostEvent(IKVCFEvent* event) override;
    STDMETHODIMP WaitForEvent(long timeout, IKVCFEvent** event) override;

private:
    using Events = std::list<CAgileGITPtr<IKVCFEvent>>;

    Events TakeFirst();

    /// Never held while a holder is used, since that may have to wait for another apartment.
    CCritSec lock_;
    Events events_;
    /// Set exactly while there are events.
    UniqueHandle notEmpty_;
};

}  // namespace kvds::framework
