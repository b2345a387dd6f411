#pragma once

#include <map>

#include "foundation/com/Com.h"
#include "metadata/engine/MetaDataFactoryChain.h"

namespace kvds {

/// The registered class through which metadata is extracted and written. It owns one engine, and one lock that each
/// call holds from start to end.
///
/// The metadata accessors of all apartments share one, so it is free-threaded.
class KVDSMetaDataFactoryRegistry final
    : public ComObject<ISupportErrorInfo, IKVDSMetaDataFactoryRegistry, IKVDSMetaDataFactoryRegistryDeprecated,
                       IKVCFFreeThreaded, Aggregatable> {
public:
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;

    STDMETHODIMP RegisterFactory(IKVDSMetaDataFactory* factory) override;
    STDMETHODIMP UnregisterFactory(IKVDSMetaDataFactory* factory) override;
    STDMETHODIMP SetFactoryPriority(IKVDSMetaDataFactory* factory, double priority) override;
    STDMETHODIMP GetFactoryPriority(IKVDSMetaDataFactory* factory, double* priority) override;

    STDMETHODIMP ExtractFromStream(IKVCFStringList* requestedKeys, IStream* stream, IKVCFMetaData* metaData) override;
    STDMETHODIMP ExtractFromDirectory(IKVCFStringList* requestedKeys, IKVDSDirectory* directory, BSTR childId,
                                      IKVCFMetaData* metaData) override;
    STDMETHODIMP WriteToStream(IStream* stream, IKVCFMetaData* metaData) override;
    STDMETHODIMP WriteToUri(BSTR uri, IKVCFMetaData* metaData) override;

    STDMETHODIMP ExtractFromStream(IStream* stream, IKVCFMetaData* metaData) override;
    STDMETHODIMP ExtractFromDirectory(IKVDSDirectory* directory, BSTR childId, IKVCFMetaData* metaData) override;

private:
    CCritSec lock_;
    CMetaDataFactoryChain engine_;
    /// The engine's wrapper of each client's factory, by the identity that the wrapper keeps alive.
    std::map<IUnknown*, CMetaDataFactory*> wrappers_;
};

}  // namespace kvds
