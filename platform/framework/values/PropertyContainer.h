#pragma once

#include <map>
#include <string>

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Values by name, listed in the ordinal order of the names. It keeps the values that it is given, not copies.
class CPropertyContainer final : public ComObject<IKVCFPropertyContainer, IKVCFFreeThreaded> {
public:
    STDMETHODIMP GetValue(BSTR name, IKVCFPropertyValue** value) override;
    STDMETHODIMP GetNames(IKVCFStringList** names) override;
    STDMETHODIMP SetValue(BSTR name, IKVCFPropertyValue* value) override;
    STDMETHODIMP GetValueFactory(IKVCFPropertyValueFactory** factory) override;
    STDMETHODIMP CopyTo(IKVCFPropertyContainer* target) override;

private:
    using Values = std::map<std::wstring, ComPtr<IKVCFPropertyValue>, std::less<>>;

    Values Snapshot();

    CCritSec lock_;
    Values values_;
};

class CPropertyContainerFactory final : public ComObject<IKVCFPropertyContainerFactory, IKVCFFreeThreaded> {
public:
    STDMETHODIMP CreateContainer(IKVCFPropertyContainer** container) override {
        return CreateObject<CPropertyContainer>(container);
    }
};

}  // namespace kvds::framework
