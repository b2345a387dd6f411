#pragma once

#include "foundation/indexing/IndexStoreClient.h"

namespace kvds {

/// A folder of the index store's tree. KVDS_E_ENTRY_UNREADABLE when the store cannot tell what is at the URI, and
/// "path not found" when that is no folder.
HRESULT CreateIndexStoreDirectory(CIndexStoreClient* store, const wchar_t* uri, IUnknown** directory);

}  // namespace kvds
