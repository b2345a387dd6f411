#pragma once

#include "access/LowLevelFirstProvider.h"

namespace kvds {

/// Serves GetObjectThumbnail for every object: its source's own, or else the framework's for its URI.
class KVDSUriAccessProviderGetObjectThumbnail final : public LowLevelFirstProvider<IKVDSLowLevelGetThumbnail> {
public:
    KVDSUriAccessProviderGetObjectThumbnail();

    /// Without the framework's service nothing is served by URI.
    STDMETHODIMP GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) override;

private:
    HRESULT CreateOverSource(IKVDSLowLevelGetThumbnail* source, IUnknown** accessor) override;
    HRESULT CreateForUri(BSTR uri, IUnknown** accessor) override;
    HRESULT ServeEntry(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                       VARIANT* result) override;
    HRESULT Finish(IKVDSDirectoryAccessorRequest* request, VARIANT* result) override;

    /// Shared with accessors that may outlive the provider. Empty when the service cannot be created.
    const std::shared_ptr<CAgileGITPtr<IKVCFThumbnailService>> service_ =
        std::make_shared<CAgileGITPtr<IKVCFThumbnailService>>();
};

}  // namespace kvds
