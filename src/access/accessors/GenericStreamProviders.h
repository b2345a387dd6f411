#pragma once

#include "access/RequestHandler.h"
#include "access/UriProviderObject.h"

namespace kvds {

/// Serves Stream and CreateStream for every scheme.
class KVDSUriAccessProviderGenericStream final : public UriProviderObject<Aggregatable> {
    HRESULT CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) override;
};

/// Serves the same two for the children of every directory.
class KVDSDirAccProviderGenericStream final : public ImmediateProvider {
    HRESULT CreateAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName, IUnknown** accessor) override;
};

}  // namespace kvds
