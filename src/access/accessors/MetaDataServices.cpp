#include "access/accessors/MetaDataServices.h"

#include "access/accessors/GetObjectMetaData.h"
#include "foundation/indexing/IndexStoreClient.h"

namespace kvds {

HRESULT CMetaDataServices::Create(std::shared_ptr<const CMetaDataServices>& services) {
    const auto created = std::make_shared<CMetaDataServices>();
    RETURN_IF_FAILED(created->registry.CreateInstance(CLSID_KVDSMetaDataFactoryRegistry));
    RETURN_IF_FAILED(created->metaDataFactory.CreateInstance(CLSID_KVCFMetaDataFactory));
    ComPtr<CIndexStoreClient> client;
    RETURN_IF_FAILED(CreateIndexStoreClient(client.GetAddressOf()));
    RETURN_IF_FAILED(created->indexStore.Attach(client.Get()));
    services = created;
    return S_OK;
}

HRESULT CMetaDataServices::CreateAccessorForUri(BSTR uri, IUnknown** accessor) const {
    return CreateObjectMetaDataForUri(uri, shared_from_this(), accessor);
}

HRESULT CMetaDataServices::CreateAccessorForEntry(IKVDSDirectory* directory, BSTR childId, IUnknown** accessor) const {
    return CreateObjectMetaDataForEntry(directory, childId, shared_from_this(), accessor);
}

}  // namespace kvds
