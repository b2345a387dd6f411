#pragma once

#include "indexstore/directories/QueriedDirectory.h"

namespace kvds {

/// Which of the store's objects a directory lists, and in what order.
struct ItemQuery {
    static constexpr long Unlimited = -1;

    ComPtr<IUnknown> condition;
    /// NULL leaves the order to the store.
    ComPtr<IKVCFStringList> sortKeys;
    VARIANT_BOOL ascending = VARIANT_FALSE;
    long maximum = Unlimited;
};

/// A directory of the objects that match, each under its id in the store. Items that a client adds come before them.
HRESULT CreateIndexStoreItemDirectory(DirectoryServicesPtr services, const ItemQuery& query,
                                      CQueriedDirectory** directory);

}  // namespace kvds
