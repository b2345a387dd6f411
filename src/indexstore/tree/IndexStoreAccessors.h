#pragma once

#include "foundation/com/Com.h"
#include "foundation/indexing/IndexStoreClient.h"

// The accessors of one entry of the index store's folder tree. Each asks the store anew at every call.
namespace kvds {

inline constexpr std::wstring_view IndexStoreScheme = L"kvdsis";

HRESULT CreateIndexStoreBasicInfo(CIndexStoreClient* store, const wchar_t* uri, IUnknown** accessor);
HRESULT CreateIndexStoreLowLevelGetMetaData(CIndexStoreClient* store, const wchar_t* uri, IUnknown** accessor);
HRESULT CreateIndexStoreSubscribeEvents(CIndexStoreClient* store, const wchar_t* uri, IUnknown** accessor);

/// S_OK and NULL when nothing is stored under the URI.
HRESULT GetStoredMetaData(IKVCFIndexStore* store, BSTR uri, IKVCFMetaData** metaData);

}  // namespace kvds
