#pragma once

#include <memory>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

namespace kvds {

/// What a metadata provider shares with all the accessors that it hands out, which may outlive it.
struct CMetaDataServices : std::enable_shared_from_this<CMetaDataServices> {
    static HRESULT Create(std::shared_ptr<const CMetaDataServices>& services);

    HRESULT CreateAccessorForUri(BSTR uri, IUnknown** accessor) const;
    HRESULT CreateAccessorForEntry(IKVDSDirectory* directory, BSTR childId, IUnknown** accessor) const;

    CAgileGITPtr<IKVDSMetaDataFactoryRegistry> registry;
    CAgileGITPtr<IKVCFMetaDataFactory> metaDataFactory;
    CAgileGITPtr<IKVCFIndexStore> indexStore;
};

}  // namespace kvds
