#include "access/Accessors.h"

#include "access/UriAccessFactory.h"

namespace kvds {

HRESULT GetUriAccessFactory(REFIID iid, void** factory) {
    return CUriAccessFactoryClassFactory::CreateInstance(nullptr, iid, factory);
}

HRESULT GetAccessorByUri(BSTR uri, BSTR accessorName, VARIANT* accessor) {
    if (accessor) VariantInit(accessor);
    ComPtr<IKVDSUriAccessFactory> factory;
    RETURN_IF_FAILED(GetUriAccessFactory(IID_PPV_ARGS(&factory)));
    return factory->GetAccessor(uri, accessorName, accessor);
}

HRESULT GetAccessorByUri(BSTR uri, BSTR accessorName, REFIID iid, void** accessor) {
    RETURN_IF_FAILED(ClearOut(accessor));
    Variant answer;
    RETURN_IF_FAILED(GetAccessorByUri(uri, accessorName, answer.Put()));
    return QueryInterfaceFromVariant(answer, iid, accessor);
}

HRESULT RequestAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName, VARIANT* accessor) {
    if (accessor) VariantInit(accessor);
    ComPtr<IKVDSDirectoryAccessorFactory> factory;
    RETURN_IF_FAILED(KVDSUriAccessFactory::GetUriAccessFactorySingleton(&factory));
    return factory->GetAccessor(directory, childId, accessorName, accessor);
}

}  // namespace kvds
