/*
 * Implements each test as a short client session: create a class by its ID, make one or two calls,
 * and return the first failure. The tests share no state, and the members that Initialize fills
 * are not used by them. The longer tests are handed on to ScanIntoIndex and StressAccessFactory.
 * Where a body may throw, a function-level try turns the exception into an HRESULT, since none may
 * cross a COM method.
 */
#include "devtest/InvokeTest.h"

#include "devtest/AccessorStress.h"
#include "devtest/MetaDataScan.h"
#include "foundation/AccessorNames.h"
#include "foundation/indexing/IndexStoreClient.h"
#include "foundation/properties/PropertyValue.h"

namespace kvds {
namespace {

/// Stands between the store and the caller's callback, as a place for a breakpoint.
class CInvokeTestCallback final : public ComObject<IKVCFIndexStoreCallback> {
public:
    explicit CInvokeTestCallback(IKVCFIndexStoreCallback* callback) : callback_(callback) {}

    STDMETHODIMP Notify(long state, double progress, long count) override {
        return callback_->Notify(state, progress, count);
    }

private:
    // Keeps the caller's callback alive for as long as the store holds on to this wrapper.
    const ComPtr<IKVCFIndexStoreCallback> callback_;
};

}  // namespace

HRESULT InvokeTest::Initialize() {
    // The result is not checked, so a missing logger does not stop the tests, whereas each of the
    // objects below is required.
    CreateInstance(CLSID_KVCFLogger, IID_PPV_ARGS(&logger_));
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFPropertyContainerFactory, IID_PPV_ARGS(&containerFactory_)));
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSMetaDataFactoryRegistry, IID_PPV_ARGS(&registry_)));
    RETURN_IF_FAILED(GetPropertyValueFactory(&valueFactory_));
    return CreateInstance(CLSID_KVCFMetaDataFactory, IID_PPV_ARGS(&metaDataFactory_));
}

STDMETHODIMP InvokeTest::RunMetaDataScanTest(BSTR rootUri) try { return ScanIntoIndex(rootUri); }
CATCH_RETURN()

STDMETHODIMP InvokeTest::RunCallbackTest(BSTR uri, IUnknown* callback) try {
    ComPtr<CIndexStoreClient> store;
    RETURN_IF_FAILED(CreateIndexStoreClient(store.GetAddressOf()));
    ComPtr<IKVCFIndexStoreCallback> wrapper;
    // Without a callback the wrapper stays null and is passed to the store like that. An object
    // that lacks the callback interface is turned down before anything is removed.
    if (callback) {
        const auto callersOwn = TryQuery<IKVCFIndexStoreCallback>(callback);
        if (!callersOwn) return E_INVALIDARG;
        RETURN_IF_FAILED(CreateObject<CInvokeTestCallback>(wrapper.GetAddressOf(), callersOwn.Get()));
    }
    return store->RemoveObject(uri, 0, wrapper.Get());
}
CATCH_RETURN()

STDMETHODIMP InvokeTest::RunPlaylistManagerTest() {
    ComPtr<IKVDSPlaylistManager> manager;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSPlaylistManager, IID_PPV_ARGS(&manager)));
    ComPtr<IKVDSPlaylist> playlist;
    // The new playlist is only created and then released on return.
    RETURN_IF_FAILED(manager->CreatePlaylist(&playlist));
    return S_OK;
}

STDMETHODIMP InvokeTest::RunAccessorThreadTest() try { return StressAccessFactory(); }
CATCH_RETURN()

STDMETHODIMP InvokeTest::RunLaunchItemTest() try {
    ComPtr<IKVDSUriAccessFactory> factory;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSUriAccessFactory, IID_PPV_ARGS(&factory)));
    Variant accessor;
    RETURN_IF_FAILED(factory->GetAccessor(Bstr(L"file:///C:/").Get(), Accessor::LaunchItem, accessor.Put()));
    ComPtr<IKVDSLaunchItem> item;
    // Any reason for the accessor not yielding a launch item is reported as plain E_FAIL.
    if (FAILED(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&item)))) return E_FAIL;
    return item->Launch(Bstr(L"open").Get(), 0);
}
CATCH_RETURN()

}  // namespace kvds
