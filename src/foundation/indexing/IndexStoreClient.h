#pragma once

#include "foundation/com/ComObject.h"
#include "foundation/indexing/IndexStoreEventHub.h"

namespace kvds {

/// The index store as the library's classes use it: a session with the indexing service, which gets and gives metadata
/// in serialized form. Any thread may call it, whatever became of the one that created it.
class CIndexStoreClient final : public ComObject<IKVCFIndexStore, IKVCFFreeThreaded> {
public:
    HRESULT Initialize();

    STDMETHODIMP StoreSerializedMetaData(const BYTE* data, ULONG size, KVCFObjectKind kind,
                                         const KVCFBlob* keyList) override;
    STDMETHODIMP StoreMetaData(IKVCFMetaData* metaData, KVCFObjectKind kind, const KVCFBlob* keyList) override;
    STDMETHODIMP GetSerializedObject(BSTR, KVCFBlob*, KVCFBlob*, KVCFBlob*) override { return E_NOTIMPL; }
    STDMETHODIMP GetObject(BSTR uri, IKVCFMetaData** metaData, IKVCFPropertyContainer** entry,
                           KVCFBlob* keyList) override;
    STDMETHODIMP GetChildNames(BSTR uri, long flags, KVCFStringArray* names) override;
    STDMETHODIMP RemoveObject(BSTR uri, long flags, IKVCFIndexStoreCallback* callback) override;
    STDMETHODIMP Listen(BSTR uri, long* cookie) override;
    STDMETHODIMP Reserved10(IUnknown* input, ULONG_PTR first, ULONG_PTR second, IUnknown** result) override;
    STDMETHODIMP CreateCondition(BSTR key, BSTR operatorName, IKVCFPropertyValue* value, IUnknown* scope,
                                 IUnknown** condition) override;
    STDMETHODIMP CombineConditions(IKVCFQueryCondition* first, IKVCFQueryCondition* second, KVCFCombination operation,
                                   IUnknown** condition) override;
    STDMETHODIMP GetPropertyValues(BSTR key, IKVCFQueryCondition* condition, IKVCFValueEnumerator** values) override;
    /// A subscription calls the session's own.
    STDMETHODIMP Unlisten(long) override { return E_NOTIMPL; }
    STDMETHODIMP Flush() override;

    // A subscription adds its listener under the cookie that Listen gave it. It ends with RemoveListener, and then
    // Unlisten on the session.
    HRESULT AddListener(ULONG cookie, CIndexStoreListener* listener) { return hub_->AddListener(cookie, listener); }
    HRESULT RemoveListener(ULONG cookie) { return hub_->RemoveListener(cookie); }
    HRESULT GetSession(IKVCFIndexStoreService** session) const { return session_.CopyTo(session); }

private:
    HRESULT Connect();

    template <class Method, class... Arguments>
    HRESULT Forward(Method method, Arguments... arguments) const;

    CIndexStoreEventHub::Reference hub_;
    CAgileGITPtr<IKVCFIndexStoreService> session_;
    CAgileGITPtr<IKVCFPropertyContainerFactory> containerFactory_;
    CAgileGITPtr<IKVCFMetaDataFactory> metaDataFactory_;
    CAgileGITPtr<IKVCFIndexStoreLauncher> launcher_;
};

/// A new client, which answers IKVCFIndexStore. Making one creates several objects, so its users keep it.
HRESULT CreateIndexStoreClient(IUnknown** client);
HRESULT CreateIndexStoreClient(CIndexStoreClient** client);

}  // namespace kvds
