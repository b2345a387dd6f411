#include "sources/MetaDataFactories.h"

namespace kvds {

HRESULT MetaDataFactories::Create() {
    ComPtr<IKVCFPropertyValueFactory> values;
    RETURN_IF_FAILED(GetPropertyValueFactory(&values));
    values_ = CPropertyValueFactory(values.Get());
    return CreateInstance(CLSID_KVCFMetaDataFactory, IID_PPV_ARGS(&metaData_));
}

HRESULT MetaDataFactories::CreateMetaData(ComPtr<IKVCFMetaData>& metaData, CPropertyHelper& properties) const {
    RETURN_IF_FAILED(metaData_->CreateMetaData(&metaData));
    return properties.AttachToProperties(metaData.Get());
}

}  // namespace kvds
