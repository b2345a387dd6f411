#pragma once

#include <vector>

#include "framework/values/PropertyContainer.h"

namespace kvds::framework {

/// One container for an object as a whole, and one for each of its media streams.
class CMetaData final : public ComObject<IKVCFMetaData, IKVCFFreeThreaded> {
public:
    STDMETHODIMP GetProperties(IKVCFPropertyContainer** properties) override { return SetOut(properties, main_); }
    STDMETHODIMP GetStreamProperties(long index, IKVCFPropertyContainer** properties) override;
    STDMETHODIMP GetStreamCount(long* count) override;
    STDMETHODIMP AddStream(long position) override;
    STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IKVCFMetaData* target) override;

private:
    const ComPtr<CPropertyContainer> main_ = Make<CPropertyContainer>();
    CCritSec lock_;
    std::vector<ComPtr<CPropertyContainer>> streams_;
};

class CMetaDataFactory final : public ComObject<IKVCFMetaDataFactory, IKVCFFreeThreaded> {
public:
    STDMETHODIMP CreateMetaData(IKVCFMetaData** metaData) override { return CreateObject<CMetaData>(metaData); }
};

}  // namespace kvds::framework
