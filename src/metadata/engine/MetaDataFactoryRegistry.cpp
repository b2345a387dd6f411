/*
 * Takes COM calls, checks and converts their arguments, and hands them to the one engine while
 * holding the lock. A client's factory goes into the engine inside a wrapper that does no work, so
 * registration and priorities apply to it while extraction and writing fall to the engine's other
 * entries. The map leads from a client object to its wrapper, and must gain and lose entries
 * together with the engine.
 */
#include "metadata/engine/MetaDataFactoryRegistry.h"

namespace kvds {
namespace {

/// Gives a client's factory its place in the engine's order, and never calls it.
class CClientFactory final : public CMetaDataFactory {
public:
    // The reference held here keeps the object's address from being reused while that address is a
    // key in the map.
    explicit CClientFactory(IUnknown* identity) : identity_(identity) {}

    // Without the write bits the engine's write runs pass this entry over; extraction reaches the
    // base class, which answers E_NOTIMPL.
    unsigned GetCapabilities() const override { return 0; }
    // The base class would add the MIME type to the wanted keys, for an entry that reads nothing.
    void GetRequiredKeys(const CMetaDataKeys*, CMetaDataKeySet&) const override {}

private:
    const ComPtr<IUnknown> identity_;
};

std::unique_ptr<CMetaDataKeySet> ToKeySet(IKVCFStringList* list) {
    // NULL stays NULL and asks for all keys, whereas an empty list becomes an empty set, which
    // asks for none.
    if (!list) return nullptr;
    auto keys = std::make_unique<CMetaDataKeySet>();
    long count = 0;
    list->GetCount(&count);
    for (long i = 0; i < count; ++i) {
        // An entry that cannot be read is skipped, and duplicates collapse in the set.
        if (Bstr key; SUCCEEDED(list->GetAt(i, key.Put()))) keys->Add(NullToEmpty(key.Get()));
    }
    return keys;
}

}  // namespace

STDMETHODIMP KVDSMetaDataFactoryRegistry::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_IKVDSMetaDataFactoryRegistry ? S_OK : S_FALSE;
}

STDMETHODIMP KVDSMetaDataFactoryRegistry::RegisterFactory(IKVDSMetaDataFactory* factory) try {
    // COM gives the same IUnknown pointer for an object whichever of its interfaces is asked, so
    // one object cannot register twice.
    const auto identity = TryQuery<IUnknown>(factory);
    const CCritSecLock guard(&lock_);
    if (wrappers_.contains(identity.Get())) return E_FAIL;
    const auto wrapper = std::make_shared<CClientFactory>(identity.Get());
    RETURN_IF_FAILED(engine_.Register(wrapper));
    // The raw pointer stays valid because the engine shares ownership of the wrapper until
    // Unregister.
    wrappers_.emplace(identity.Get(), wrapper.get());
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP KVDSMetaDataFactoryRegistry::UnregisterFactory(IKVDSMetaDataFactory* factory) {
    const CCritSecLock guard(&lock_);
    // Extracting the node takes the entry out of the map but keeps the wrapper's pointer at hand
    // for the engine.
    const auto entry = wrappers_.extract(TryQuery<IUnknown>(factory).Get());
    return entry ? engine_.Unregister(entry.mapped()) : E_FAIL;
}

STDMETHODIMP KVDSMetaDataFactoryRegistry::SetFactoryPriority(IKVDSMetaDataFactory* factory, double priority) {
    const CCritSecLock guard(&lock_);
    const auto entry = wrappers_.find(TryQuery<IUnknown>(factory).Get());
    // A lower priority runs earlier. The engine refuses NaN, and sorts again only at its next run.
    return entry != wrappers_.end() ? engine_.SetPriority(entry->second, priority) : E_FAIL;
}

STDMETHODIMP KVDSMetaDataFactoryRegistry::GetFactoryPriority(IKVDSMetaDataFactory* factory, double* priority) {
    const CCritSecLock guard(&lock_);
    const auto entry = wrappers_.find(TryQuery<IUnknown>(factory).Get());
    return entry != wrappers_.end() ? engine_.GetPriority(entry->second, priority) : E_FAIL;
}

STDMETHODIMP KVDSMetaDataFactoryRegistry::ExtractFromStream(IKVCFStringList* requestedKeys, IStream* stream,
                                                            IKVCFMetaData* metaData) try {
    if (!stream || !metaData) return E_POINTER;
    CMediaMetaData target(metaData);
    // Declared after the target, the lock is released before the target drops its reference to the
    // metadata object.
    const CCritSecLock guard(&lock_);
    // The temporary key set lives until the engine's call has returned.
    return engine_.ExtractFromStream(ToKeySet(requestedKeys).get(), stream, target);
}
CATCH_RETURN()

STDMETHODIMP KVDSMetaDataFactoryRegistry::ExtractFromDirectory(IKVCFStringList* requestedKeys,
                                                               IKVDSDirectory* directory, BSTR childId,
                                                               IKVCFMetaData* metaData) try {
    if (!directory || !metaData) return E_POINTER;
    CMediaMetaData target(metaData);
    const CCritSecLock guard(&lock_);
    return engine_.ExtractFromDirectory(ToKeySet(requestedKeys).get(), directory, childId, target);
}
CATCH_RETURN()

STDMETHODIMP KVDSMetaDataFactoryRegistry::WriteToStream(IStream* stream, IKVCFMetaData* metaData) try {
    if (!stream || !metaData) return E_POINTER;
    CMediaMetaData source(metaData);
    const CCritSecLock guard(&lock_);
    return engine_.WriteToStream(stream, source);
}
CATCH_RETURN()

STDMETHODIMP KVDSMetaDataFactoryRegistry::WriteToUri(BSTR uri, IKVCFMetaData* metaData) try {
    if (IsEmpty(uri)) return E_INVALIDARG;
    if (!metaData) return E_POINTER;
    CMediaMetaData source(metaData);
    const CCritSecLock guard(&lock_);
    return engine_.WriteToUri(uri, source);
}
CATCH_RETURN()

STDMETHODIMP KVDSMetaDataFactoryRegistry::ExtractFromStream(IStream* stream, IKVCFMetaData* metaData) {
    // NULL asks for all keys; the lock is taken in the overload called.
    return ExtractFromStream(nullptr, stream, metaData);
}

STDMETHODIMP KVDSMetaDataFactoryRegistry::ExtractFromDirectory(IKVDSDirectory* directory, BSTR childId,
                                                               IKVCFMetaData* metaData) {
    return ExtractFromDirectory(nullptr, directory, childId, metaData);
}

}  // namespace kvds
