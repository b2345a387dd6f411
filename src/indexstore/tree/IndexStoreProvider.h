#pragma once

#include "access/UriProviderObject.h"
#include "foundation/indexing/IndexStoreClient.h"

namespace kvds {

/// Serves the index store's folder tree under kvdsis://user/, and MetaDataControl for the URIs of every scheme.
class KVDSUriAccessProviderIndexStore final : public UriProviderObject<Aggregatable> {
public:
    HRESULT Initialize() { return CreateIndexStoreClient(store_.GetAddressOf()); }

private:
    HRESULT CreateAccessor(BSTR uri, BSTR name, IUnknown** accessor) override;

    ComPtr<CIndexStoreClient> store_;
};

}  // namespace kvds
