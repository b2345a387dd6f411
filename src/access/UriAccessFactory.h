#pragma once

#include <map>

#include "access/DirectoryAccessorRequest.h"
#include "access/ProviderList.h"
#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/KeptClassFactory.h"

namespace kvds {

/// The door to every accessor. It knows no scheme itself, but asks the providers that are registered for one.
///
/// A process has one for as long as anybody holds it. It reads the provider registry when it is made, and owns each
/// provider from the first time that it asks it.
class KVDSUriAccessFactory final
    : public ComObject<IKVDSUriAccessFactory, IKVDSDirectoryAccessorFactory, IKVCFFreeThreaded>,
      private DirAccHandlerSource {
public:
    static HRESULT GetUriAccessFactorySingleton(IKVDSDirectoryAccessorFactory** factory);

    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) override;
    STDMETHODIMP GetAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName, VARIANT* accessor) override {
        return RunAccessorRequest(*this, directory, childId, accessorName, accessor);
    }

private:
    HRESULT UriAccessFactoryFinalConstruct();
    HRESULT GetScheme(BSTR uri, Bstr& scheme) const;
    HRESULT TryProviders(const ProviderCandidates& candidates, BSTR uri, BSTR accessorName, VARIANT* accessor);
    HRESULT FindDirAccHandler(BSTR accessorName, IKVDSDirectoryAccessorRequestHandler** handler) override;
    HRESULT GetCachedProvider(REFCLSID clsid, REFIID iid, void** provider);

    ProviderList providers_;
    const KeptClassFactory uriParsers_{CLSID_KVCFUri};

    CCritSec lock_;
    /// A holder that has been filled stays as it is, and so is read without the lock.
    std::map<CLSID, CAgileGITPtr<IUnknown>, ClsidLess> instances_;
};

/// What the factory's class object does differently: every creation yields the same instance.
struct CUriAccessFactoryClassFactory {
    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);
};

}  // namespace kvds
