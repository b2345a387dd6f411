#pragma once

#include "access/LowLevelFirstProvider.h"

namespace kvds {

/// Serves GetObjectMediaType for every object: what its source knows, or else what follows from its metadata.
class KVDSUriAccessProviderGetObjectMediaType final : public LowLevelFirstProvider<IKVDSLowLevelGetMediaType> {
public:
    KVDSUriAccessProviderGetObjectMediaType()
        : LowLevelFirstProvider(Accessor::GetObjectMediaType, Accessor::LowLevelGetMediaType) {}

    HRESULT Initialize();

private:
    HRESULT CreateOverSource(IKVDSLowLevelGetMediaType* source, IUnknown** accessor) override;
    HRESULT CreateForUri(BSTR uri, IUnknown** accessor) override;
    HRESULT ServeEntry(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                       VARIANT* result) override;

    /// The metadata that a media type is made of. The list is built once, for accessors that may outlive the provider.
    const std::shared_ptr<CAgileGITPtr<IKVCFStringList>> keys_ = std::make_shared<CAgileGITPtr<IKVCFStringList>>();
};

}  // namespace kvds
