#pragma once

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Makes values by the name of their type. Having no state, it is its own source.
class CValueFactory final
    : public ComObject<IKVCFPropertyValueFactory, IKVCFPropertyValueFactorySource, IKVCFFreeThreaded> {
public:
    STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
    STDMETHODIMP CreateValue(BSTR typeName, IKVCFPropertyValue** value) override;

    STDMETHODIMP GetValueFactory(IKVCFPropertyValueFactory** factory) override {
        return SetOut(factory, ComPtr<CValueFactory>(this));
    }
};

}  // namespace kvds::framework
