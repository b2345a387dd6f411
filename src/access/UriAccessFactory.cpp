#include "access/UriAccessFactory.h"

#include "foundation/ProviderRegistration.h"

namespace kvds {
namespace {

using ProviderRegistration::Any;

/// Handing out and the last release share this lock, so a dying instance is never revived.
CCritSec instanceLock;
/// Holds no reference.
KVDSUriAccessFactory* instance = nullptr;

}  // namespace

HRESULT CUriAccessFactoryClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    RETURN_IF_FAILED(ClearOut(object));
    if (outer) return CLASS_E_NOAGGREGATION;
    ComPtr<IKVDSDirectoryAccessorFactory> factory;
    RETURN_IF_FAILED(KVDSUriAccessFactory::GetUriAccessFactorySingleton(&factory));
    return factory->QueryInterface(iid, object);
}

HRESULT KVDSUriAccessFactory::GetUriAccessFactorySingleton(IKVDSDirectoryAccessorFactory** factory) try {
    RETURN_IF_FAILED(ClearOut(factory));
    const CCritSecLock guard(&instanceLock);
    ComPtr<KVDSUriAccessFactory> object(instance);
    if (!object) {
        object = Make<KVDSUriAccessFactory>();
        RETURN_IF_FAILED(object->UriAccessFactoryFinalConstruct());
        instance = object.Get();
    }
    return SetOut(factory, object);
}
CATCH_RETURN()

HRESULT KVDSUriAccessFactory::UriAccessFactoryFinalConstruct() {
    RETURN_IF_FAILED(providers_.LoadProvidersOfType(ProviderRegistration::UriAccessCategory));
    return providers_.LoadProvidersOfType(ProviderRegistration::DirAccCategory);
}

STDMETHODIMP_(ULONG) KVDSUriAccessFactory::Release() {
    // Read first: once the reference is gone, another thread may delete the object.
    const LONG before = InterlockedCompareExchange(ReferenceCount(), 0, 0);
    if (!ReleaseLastUnderLock(ReferenceCount(), &instanceLock)) return std::max(before - 1, 1L);

    if (instance == this) instance = nullptr;
    // A provider's end may wait for a thread that is about to ask for the factory.
    instanceLock.Unlock();
    Destroy();
    return 0;
}

STDMETHODIMP KVDSUriAccessFactory::GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) try {
    if (accessor) VariantInit(accessor);
    if (!uri || !accessorName) return E_INVALIDARG;
    if (!accessor) return E_POINTER;

    Bstr ownScheme;
    RETURN_IF_FAILED(GetScheme(uri, ownScheme));
    for (const std::wstring_view scheme : {ownScheme.View(), Any.View()}) {
        for (const std::wstring_view name : {std::wstring_view(accessorName), Any.View()}) {
            const HRESULT result =
                TryProviders(providers_.CollectUriAccessCandidates(scheme, name), uri, accessorName, accessor);
            if (SUCCEEDED(result)) return result;
        }
    }
    return E_NOTIMPL;
}
CATCH_RETURN()

/// A URI that does not parse has no scheme, which is no failure: the providers for every scheme may still serve it.
HRESULT KVDSUriAccessFactory::GetScheme(BSTR uri, Bstr& scheme) const {
    ComPtr<IKVCFUri> parser;
    RETURN_IF_FAILED(uriParsers_.CreateInstance(IID_PPV_ARGS(&parser)));
    if (SUCCEEDED(parser->SetText(uri))) parser->GetScheme(scheme.Put());
    return S_OK;
}

HRESULT KVDSUriAccessFactory::TryProviders(const ProviderCandidates& candidates, BSTR uri, BSTR accessorName,
                                           VARIANT* accessor) {
    for (const ProviderCandidate candidate : candidates) {
        ComPtr<IKVDSUriAccessProvider> provider;
        if (FAILED(GetCachedProvider(candidate->clsid, IID_PPV_ARGS(&provider)))) continue;
        Variant answer;
        if (const HRESULT result = provider->GetAccessor(uri, accessorName, answer.Put()); SUCCEEDED(result)) {
            answer.Detach(accessor);
            return result;
        }
    }
    return E_NOTIMPL;
}

HRESULT KVDSUriAccessFactory::FindDirAccHandler(BSTR accessorName, IKVDSDirectoryAccessorRequestHandler** handler) try {
    RETURN_IF_FAILED(ClearOut(handler));
    ProviderCandidates candidates = providers_.CollectDirAccCandidates(NullToEmpty(accessorName));
    if (candidates.empty()) candidates = providers_.CollectDirAccCandidates(Any.View());
    return candidates.empty() ? S_OK : GetCachedProvider(candidates.front()->clsid, IID_PPV_ARGS(handler));
}
CATCH_RETURN()

HRESULT KVDSUriAccessFactory::GetCachedProvider(REFCLSID clsid, REFIID iid, void** provider) {
    ComPtr<IUnknown> object;
    CAgileGITPtr<IUnknown>* holder = nullptr;
    {
        const CCritSecLock guard(&lock_);
        holder = &instances_[clsid];
        if (holder->IsEmpty()) {
            RETURN_IF_FAILED(CreateInstance(clsid, IID_PPV_ARGS(&object)));
            // A single-threaded apartment serves calls while it waits, and one of them may have got here first.
            if (holder->IsEmpty()) RETURN_IF_FAILED(holder->Attach(object.Get()));
        }
    }
    if (!object) RETURN_IF_FAILED(holder->CopyTo(&object));
    return object->QueryInterface(iid, provider);
}

}  // namespace kvds
