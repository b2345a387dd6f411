#pragma once

#include "access/RequestHandler.h"
#include "access/UriProviderObject.h"
#include "access/accessors/MetaDataServices.h"

namespace kvds {

/// Serves GetObjectMetaData for every scheme.
class KVDSUriAccessProviderGetObjectMetaData final : public UriProviderObject<> {
public:
    HRESULT Initialize() { return CMetaDataServices::Create(services_); }

private:
    HRESULT CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) override {
        if (Accessor::GetObjectMetaData != accessorName) return E_NOTIMPL;
        return services_->CreateAccessorForUri(uri, accessor);
    }

    std::shared_ptr<const CMetaDataServices> services_;
};

/// Serves it for the children of every directory.
class KVDSDirAccProviderGetObjectMetaData final : public ImmediateProvider {
public:
    HRESULT Initialize() { return CMetaDataServices::Create(services_); }

private:
    HRESULT CreateAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName, IUnknown** accessor) override {
        if (Accessor::GetObjectMetaData != accessorName) return S_OK;
        return services_->CreateAccessorForEntry(directory, childId, accessor);
    }

    std::shared_ptr<const CMetaDataServices> services_;
};

}  // namespace kvds
