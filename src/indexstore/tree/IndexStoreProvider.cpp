#include "indexstore/tree/IndexStoreProvider.h"

#include "access/accessors/SourceInfo.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"
#include "indexstore/tree/IndexStoreAccessors.h"
#include "indexstore/tree/IndexStoreDirectory.h"
#include "indexstore/tree/MetaDataControl.h"

namespace kvds {
namespace {

constexpr std::wstring_view TreeHost = L"user";

}  // namespace

HRESULT KVDSUriAccessProviderIndexStore::CreateAccessor(BSTR uri, BSTR name, IUnknown** accessor) {
    const CUriHolder parsed = CreateUri(uri);
    if (!parsed) return KVDS_E_URI_NOT_USABLE;
    if (Accessor::MetaDataControl == name) return CreateMetaDataControl(uri, accessor);
    if (!EqualsIgnoreCase(parsed->GetScheme(), IndexStoreScheme)) return KVDS_E_SCHEME_NOT_SERVED;

    if (Accessor::Directory == name) {
        if (!EqualsIgnoreCase(parsed->GetHost(), TreeHost)) return KVDS_E_URI_NOT_USABLE;
        return CreateIndexStoreDirectory(store_.Get(), uri, accessor);
    }
    if (Accessor::LowLevelGetMetaData == name) return CreateIndexStoreLowLevelGetMetaData(store_.Get(), uri, accessor);
    if (Accessor::BasicInfo == name) return CreateIndexStoreBasicInfo(store_.Get(), uri, accessor);
    if (Accessor::SourceInfo == name) return CreateSourceInfo(uri, accessor);
    return KVDS_E_ACCESSOR_NOT_SERVED;
}

}  // namespace kvds
