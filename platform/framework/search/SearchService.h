#pragma once

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Searches the index store, each search on a thread of its own.
///
/// An object is found when each phrase of the configuration's syntax tree occurs, in any case, in one of the texts
/// that describe it; without a tree every object is. The payload is a property container with the object's
/// "KVDS.MetaData.OriginalURI" and "KVDS.MetaData.TitleOrFileName". Later changes of the store are not reported.
class CSearchService final : public ComObject<IKVCFSearchService, IKVCFFreeThreaded> {
public:
    STDMETHODIMP StartSearch(IKVCFSearchConfig* config, IKVCFEventQueue* queue, IKVCFEventContext* context, long flags,
                             IKVCFSearch** search) override;
};

}  // namespace kvds::framework
