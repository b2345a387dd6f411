#pragma once

#include "foundation/properties/PropertyHelper.h"

namespace kvds {

/// The framework's two factories, with which a source makes the metadata of its objects.
class MetaDataFactories {
public:
    HRESULT Create();

    /// An empty metadata object, and access to its main container.
    HRESULT CreateMetaData(ComPtr<IKVCFMetaData>& metaData, CPropertyHelper& properties) const;
    const CPropertyValueFactory& Values() const { return values_; }

private:
    CPropertyValueFactory values_;
    ComPtr<IKVCFMetaDataFactory> metaData_;
};

}  // namespace kvds
