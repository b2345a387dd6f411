#include "access/CachedDirectory.h"

#include "access/Accessors.h"

namespace kvds {
namespace {

using ChildCache = IKVCFCachedStringEnumerator;

/// Answers for positions from the cache and leaves all else to the directory, one call at a time.
class CCachedDirectory final
    : public ComObject<IKVDSCachedDirectory, IKVDSDirectory, IKVDSDirectoryAccessorRequestHandler> {
public:
    HRESULT Initialize(IKVDSDirectory* directory, ChildCache* cache) {
        directory_ = directory;
        cache_ = cache;
        return cache ? S_OK : E_POINTER;
    }

    STDMETHODIMP GetChildEnumerator(long flags, IKVCFStringEnumerator** childIds) override {
        const CCritSecLock guard(&lock_);
        return directory_->GetChildEnumerator(flags, childIds);
    }

    STDMETHODIMP GetChildDisplayName(BSTR childId, long flags, BSTR* displayName) override {
        const CCritSecLock guard(&lock_);
        return directory_->GetChildDisplayName(childId, flags, displayName);
    }

    STDMETHODIMP GetAccessor(BSTR childId, BSTR accessorName, VARIANT* accessor) override {
        ClearOut(accessor);
        const CCritSecLock guard(&lock_);
        if (!factory_) RETURN_IF_FAILED(GetUriAccessFactory(IID_PPV_ARGS(&factory_)));
        return factory_->GetAccessor(this, childId, accessorName, accessor);
    }

    STDMETHODIMP GetChildDisplayNameAt(long index, long flags, BSTR* displayName) override {
        ClearOut(displayName);
        const CCritSecLock guard(&lock_);
        Bstr childId;
        RETURN_IF_FAILED(GetChildIdAt(index, childId.Put()));
        return GetChildDisplayName(childId.Get(), flags, displayName);
    }

    STDMETHODIMP GetAccessorAt(long index, BSTR accessorName, VARIANT* accessor) override {
        ClearOut(accessor);
        const CCritSecLock guard(&lock_);
        Bstr childId;
        RETURN_IF_FAILED(GetChildIdAt(index, childId.Put()));
        return GetAccessor(childId.Get(), accessorName, accessor);
    }

    STDMETHODIMP GetChildIdAt(long index, BSTR* childId) override {
        RETURN_IF_FAILED(ClearOut(childId));
        const CCritSecLock guard(&lock_);
        VARIANT_BOOL found = VARIANT_FALSE;
        Bstr id;
        RETURN_IF_FAILED(cache_->MoveTo(index, &found));
        if (found) RETURN_IF_FAILED(cache_->GetCurrent(id.Put()));
        return id.IsEmpty() ? E_FAIL : SetOut(childId, id.Detach());
    }

    STDMETHODIMP GetChildCache(ChildCache** cache) override { return SetOut(cache, cache_); }

    STDMETHODIMP GetChildIndex(BSTR childId, long* index) override {
        const CCritSecLock guard(&lock_);
        return cache_->IndexOf(childId, index);
    }

    STDMETHODIMP QueryCache(long wanted, long* cached, VARIANT_BOOL* complete) override {
        const CCritSecLock guard(&lock_);
        return cache_->Query(wanted, cached, complete);
    }

    STDMETHODIMP Clone(IKVDSCachedDirectory** copy) override { return CloneWith(copy, &ChildCache::Clone); }
    STDMETHODIMP CloneEx(long index, IKVDSCachedDirectory** copy) override {
        return CloneWith(copy, &ChildCache::CloneEx, index);
    }

    STDMETHODIMP HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory*, BSTR childId, BSTR accessorName,
                               VARIANT*) override {
        const CCritSecLock guard(&lock_);
        return request ? request->Redirect(directory_.Get(), childId, accessorName) : E_POINTER;
    }

    STDMETHODIMP ContinueRequest(IKVDSDirectoryAccessorRequest*, long, VARIANT*) override { return E_NOTIMPL; }

private:
    HRESULT CloneWith(IKVDSCachedDirectory** copy, auto cloneCache, auto... arguments) {
        RETURN_IF_FAILED(ClearOut(copy));
        const CCritSecLock guard(&lock_);
        ComPtr<ChildCache> cache;
        RETURN_IF_FAILED((cache_.Get()->*cloneCache)(arguments..., &cache));
        return CreateObject<CCachedDirectory>(copy, directory_.Get(), cache.Get());
    }

    CCritSec lock_;
    ComPtr<ChildCache> cache_;
    ComPtr<IKVDSDirectory> directory_;
    ComPtr<IKVDSDirectoryAccessorFactory> factory_;
};

HRESULT CreateChildCache(IKVDSDirectory* directory, long flags, ChildCache** cache) {
    ComPtr<IKVCFStringEnumerator> childIds;
    RETURN_IF_FAILED(directory->GetChildEnumerator(flags, &childIds));
    if (!childIds) return E_POINTER;
    if (SUCCEEDED(childIds->QueryInterface(IID_PPV_ARGS(cache)))) return S_OK;

    ComPtr<IKVCFCachedStringEnumeratorInit> created;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFCachedStringEnumerator, IID_PPV_ARGS(&created)));
    RETURN_IF_FAILED(created->Init(childIds.Get()));
    return created->QueryInterface(IID_PPV_ARGS(cache));
}

}  // namespace

STDMETHODIMP KVDSCachedDirectoryFactory::CreateCachedDirectory(IKVDSDirectory* directory, long flags,
                                                               IKVDSCachedDirectory** cached) {
    RETURN_IF_FAILED(ClearOut(cached));
    if (!directory) return E_POINTER;
    ComPtr<ChildCache> cache;
    RETURN_IF_FAILED(CreateChildCache(directory, flags, &cache));
    return CreateObject<CCachedDirectory>(cached, directory, cache.Get());
}

}  // namespace kvds
