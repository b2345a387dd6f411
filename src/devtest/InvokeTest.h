#pragma once

#include <KVCommonFramework.h>

#include "foundation/com/Com.h"

namespace kvds {

/// Lets a developer drive the library from a console program. It reaches the other classes as any client would, and
/// reports on the standard output.
class InvokeTest final : public ComObject<IInvokeTest> {
public:
    /// Fails when the framework or the metadata engine is not installed.
    HRESULT Initialize();

    STDMETHODIMP RunMetaDataScanTest(BSTR rootUri) override;
    STDMETHODIMP RunEmptyTest1() override { return S_OK; }
    STDMETHODIMP RunEmptyTest2() override { return S_OK; }
    STDMETHODIMP RunCallbackTest(BSTR uri, IUnknown* callback) override;
    STDMETHODIMP RunPlaylistManagerTest() override;
    STDMETHODIMP RunAccessorThreadTest() override;
    STDMETHODIMP RunLaunchItemTest() override;

private:
    ComPtr<IKVCFLogger> logger_;
    ComPtr<IKVCFPropertyContainerFactory> containerFactory_;
    ComPtr<IKVDSMetaDataFactoryRegistry> registry_;
    ComPtr<IKVCFPropertyValueFactory> valueFactory_;
    ComPtr<IKVCFMetaDataFactory> metaDataFactory_;
};

}  // namespace kvds
