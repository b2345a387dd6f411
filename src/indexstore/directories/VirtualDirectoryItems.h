#pragma once

#include "foundation/com/Com.h"

// The items that the library itself offers for its virtual directories.
namespace kvds {

/// Stands for a child of another directory, or for that directory itself when the id is empty.
HRESULT CreateVirtualDirectoryEntryItem(IKVDSDirectory* directory, BSTR childId, IKVDSVirtualDirectoryItem** item);

/// Stands for the object at the URI.
HRESULT CreateVirtualDirectoryUriItem(IKVDSUriAccessFactory* factory, BSTR uri, IKVDSVirtualDirectoryItem** item);

/// Stands for the object at the URI too, but its metadata is what the store has under the id.
HRESULT CreateIndexStoreItem(IKVDSUriAccessFactory* factory, BSTR uri, LONGLONG id, IKVCFIndexStore* store,
                             IKVDSVirtualDirectoryItem** item);

}  // namespace kvds
