#include "indexstore/tree/IndexStoreAccessors.h"

#include "access/accessors/TimelessBasicInfo.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "indexstore/events/IndexStoreSubscription.h"

namespace kvds {
namespace {

constexpr ULONGLONG UnknownSize = ~0ULL;

template <class Base>
class EntryAccessor : public Base {
public:
    EntryAccessor(CIndexStoreClient* store, const wchar_t* uri) : store_(store), uri_(uri) {}

protected:
    const ComPtr<CIndexStoreClient> store_;
    const Bstr uri_;
};

class CIndexStoreBasicInfo final : public EntryAccessor<TimelessBasicInfo<>> {
public:
    using EntryAccessor::EntryAccessor;

    STDMETHODIMP GetSize(ULONGLONG* size) override { return SetOut(size, UnknownSize); }

    STDMETHODIMP GetAttributes(long* attributes) override try {
        RETURN_IF_FAILED(ClearOut(attributes));
        ComPtr<IKVCFPropertyContainer> entry;
        RETURN_IF_FAILED(store_->GetObject(uri_.Get(), nullptr, &entry, nullptr));
        const bool isDirectory = CPropertyHelper(entry.Get()).GetBoolean(Key::IsDirectory);
        return SetOut(attributes, isDirectory ? EntryContainer : EntryItem);
    }
    CATCH_RETURN()
};

class CIndexStoreLowLevelGetMetaData final : public EntryAccessor<ComObject<IKVDSLowLevelGetMetaData>> {
public:
    using EntryAccessor::EntryAccessor;

    STDMETHODIMP GetMetaData(long flags, IKVCFMetaData** metaData) override {
        RETURN_IF_FAILED(ClearOut(metaData));
        return flags == 0 ? GetStoredMetaData(store_.Get(), uri_.Get(), metaData) : E_INVALIDARG;
    }
};

class CIndexStoreSubscribeEvents final : public EntryAccessor<ComObject<IKVDSSubscribeEvents>> {
public:
    using EntryAccessor::EntryAccessor;

    STDMETHODIMP Subscribe(IKVCFEventQueue* queue, IKVCFEventContext* context, KVDSSubscribeFlags,
                           IKVCFEventSubscription** subscription) override {
        return CreateIndexStoreSubscription(store_.Get(), uri_.Get(), context, queue, subscription);
    }
};

}  // namespace

HRESULT CreateIndexStoreBasicInfo(CIndexStoreClient* store, const wchar_t* uri, IUnknown** accessor) {
    return CreateObject<CIndexStoreBasicInfo>(accessor, store, uri);
}

HRESULT CreateIndexStoreLowLevelGetMetaData(CIndexStoreClient* store, const wchar_t* uri, IUnknown** accessor) {
    return CreateObject<CIndexStoreLowLevelGetMetaData>(accessor, store, uri);
}

HRESULT CreateIndexStoreSubscribeEvents(CIndexStoreClient* store, const wchar_t* uri, IUnknown** accessor) {
    return CreateObject<CIndexStoreSubscribeEvents>(accessor, store, uri);
}

HRESULT GetStoredMetaData(IKVCFIndexStore* store, BSTR uri, IKVCFMetaData** metaData) {
    RETURN_IF_FAILED(ClearOut(metaData));
    const HRESULT result = store->GetObject(uri, metaData, nullptr, nullptr);
    return result == KVCF_E_NOT_STORED ? S_OK : result;
}

}  // namespace kvds
