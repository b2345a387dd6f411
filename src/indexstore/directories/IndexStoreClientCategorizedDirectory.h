#pragma once

#include "indexstore/directories/QueriedDirectory.h"

namespace kvds {

/// A directory with a folder for each value that the categorizer's key has among the objects of the scope, and one for
/// the objects that have none. A NULL scope is the whole store. Each request for a folder makes a new one.
HRESULT CreateIndexStoreCategorizedDirectory(DirectoryServicesPtr services, IKVDSDirectoryCategorizer* categorizer,
                                             IKVCFQueryCondition* scope, CQueriedDirectory** directory);

}  // namespace kvds
