#pragma once

#include "framework/indexstore/ChangeNotifier.h"

namespace kvds::framework {

/// One client's access to the index. Where a method takes a URI, that may be the object's own, its place in the folder
/// tree under "kvdsis://user/", or "kvdsisid://" and its id.
class CIndexStoreSession final : public ComObject<IKVCFIndexStoreService, IKVCFFreeThreaded> {
public:
    CIndexStoreSession(std::shared_ptr<CIndexDatabase> database, std::shared_ptr<CChangeNotifier> notifier)
        : database_(std::move(database)), notifier_(std::move(notifier)) {}
    ~CIndexStoreSession() override { notifier_->UnlistenAll(this); }

    STDMETHODIMP StoreSerializedMetaData(const BYTE* data, ULONG size, KVCFObjectKind kind,
                                         const KVCFBlob* keyList) override;
    /// A folder that is in the tree only for what it holds has an entry, but neither metadata nor a key list.
    STDMETHODIMP GetSerializedObject(BSTR uri, KVCFBlob* metaData, KVCFBlob* entry, KVCFBlob* keyList) override;
    /// The names are not escaped. The flags are ignored.
    STDMETHODIMP GetChildNames(BSTR uri, long flags, KVCFStringArray* names) override;
    /// The flag 1 removes all that is below a folder too. S_FALSE when there was nothing to remove. The callback hears
    /// the state 0 before, and the state 1 with the number of objects after.
    STDMETHODIMP RemoveObject(BSTR uri, long flags, IKVCFIndexStoreCallback* callback) override;
    STDMETHODIMP Flush() override;

    STDMETHODIMP Listen(BSTR uri, long* cookie) override;
    STDMETHODIMP Unlisten(long cookie) override { return notifier_->Unlisten(this, cookie) ? S_OK : E_INVALIDARG; }

    /// The operators are "=" and, with a Boolean, "notEmpty". The scope may be NULL.
    STDMETHODIMP CreateCondition(BSTR key, BSTR operatorName, IKVCFPropertyValue* value, IUnknown* scope,
                                 IUnknown** condition) override;
    STDMETHODIMP CombineConditions(IKVCFQueryCondition* first, IKVCFQueryCondition* second, KVCFCombination operation,
                                   IUnknown** condition) override;
    STDMETHODIMP GetPropertyValues(BSTR key, IKVCFQueryCondition* condition, IKVCFValueEnumerator** values) override;

    STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved10(IUnknown*, ULONG_PTR, ULONG_PTR, IUnknown** result) override {
        RETURN_IF_FAILED(ClearOut(result));
        return E_NOTIMPL;
    }

private:
    const std::shared_ptr<CIndexDatabase> database_;
    const std::shared_ptr<CChangeNotifier> notifier_;
};

}  // namespace kvds::framework
