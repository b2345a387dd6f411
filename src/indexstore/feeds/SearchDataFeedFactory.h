#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// Makes idle data feeds for a search configuration or, through the older interface, for a query text.
class KVSearchDataFeedFactory final : public ComObject<IKVSearchDataFeedFactory, IKVSearchDataFeedFactoryDeprecated> {
public:
    STDMETHODIMP CreateDataFeed(IKVCFSearchService* service, IKVCFSearchConfig* config, IKVDSDataFeed** feed) override;
    STDMETHODIMP CreateDataFeed(IKVCFSearchService* service, BSTR query, IKVDSDataFeed** feed) override;
};

}  // namespace kvds
