#pragma once

#include <memory>

#include "foundation/com/Com.h"
#include "foundation/com/KeptClassFactory.h"
#include "foundation/indexing/IndexStoreClient.h"

namespace kvds {

/// What the virtual directory factory lends to the directories that it makes, and they to theirs. Any thread may use
/// it.
struct CDirectoryServices {
    ComPtr<CIndexStoreClient> store;
    ComPtr<IKVDSUriAccessFactory> uriFactory;
    KeptClassFactory metaDataFactories{CLSID_KVCFMetaDataFactory};
    KeptClassFactory valueFactorySources{CLSID_KVCFPropertyValueFactorySource};
    KeptClassFactory dispatchers{CLSID_KVCFEventDispatcher};
};

using DirectoryServicesPtr = std::shared_ptr<const CDirectoryServices>;

}  // namespace kvds
