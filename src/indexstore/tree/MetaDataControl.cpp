#include "indexstore/tree/MetaDataControl.h"

#include "access/Accessors.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"
#include "indexstore/tree/IndexStoreAccessors.h"

namespace kvds {
namespace {

/// A flag of RemoveObject.
constexpr long WithDescendants = 0x1;

/// Turns the URI of a tree entry into the one that the object was indexed from, when that is known.
HRESULT ResolveOrigin(Bstr& uri) {
    ComPtr<IKVDSGetObjectMetaData> accessor;
    ComPtr<IKVCFMetaData> metaData;
    CPropertyHelper properties;
    RETURN_IF_FAILED(GetAccessorByUri(uri.Get(), Accessor::GetObjectMetaData, IID_PPV_ARGS(&accessor)));
    RETURN_IF_FAILED(accessor->GetObjectMetaData(0, &metaData));
    RETURN_IF_FAILED(properties.AttachToProperties(metaData.Get()));
    if (properties.Has(Key::OriginalURI)) uri = Bstr(properties.GetString(Key::OriginalURI));
    return S_OK;
}

HRESULT Blacklist(BSTR uri) {
    ComPtr<IKVDSBgScannerBlacklistControl> crawler;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSCrawler, IID_PPV_ARGS(&crawler)));
    return crawler->AddToBlacklist(uri);
}

class CMetaDataControl final : public ComObject<IKVDSMetaDataControl2, IKVDSMetaDataControl, IKVCFFreeThreaded> {
public:
    explicit CMetaDataControl(const wchar_t* uri) : uri_(uri) {}

    STDMETHODIMP RemoveFromIndex() override { return RemoveFromIndexEx(0); }

    STDMETHODIMP RemoveFromIndexEx(long flags) override try {
        const CUriHolder parsed = CreateUri(uri_.Get());
        if (!parsed) return E_FAIL;
        ComPtr<CIndexStoreClient> store;
        RETURN_IF_FAILED(CreateIndexStoreClient(store.GetAddressOf()));

        Bstr target = uri_;
        if (EqualsIgnoreCase(parsed->GetScheme(), IndexStoreScheme)) ResolveOrigin(target);
        const HRESULT result = store->RemoveObject(target.Get(), WithDescendants, nullptr);
        return SUCCEEDED(result) && (flags & RemoveAndBlacklist) ? Blacklist(target.Get()) : result;
    }
    CATCH_RETURN()

private:
    const Bstr uri_;
};

}  // namespace

HRESULT CreateMetaDataControl(const wchar_t* uri, IUnknown** accessor) {
    return CreateObject<CMetaDataControl>(accessor, uri);
}

}  // namespace kvds
