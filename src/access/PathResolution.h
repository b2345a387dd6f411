#pragma once

#include <string>

#include "foundation/com/Com.h"
#include "foundation/uri/Uri.h"

// For sources whose URIs are paths down a tree of directories.
namespace kvds {

void StripTrailingSlash(std::wstring& text);

/// Walks all but the last element of the URI's path. A path without elements gives the root and NULL, and one whose
/// last element is empty gives no parent.
HRESULT ResolveParentDirectory(IKVDSDirectory* root, const CUri* uri, IKVDSDirectory** parent, BSTR* childName);

/// The accessor that the parent has for the last element. KVDS_E_URI_NOT_USABLE when that element is empty.
HRESULT GetAccessorByPath(IKVDSDirectory* root, const CUri* uri, BSTR accessorName, VARIANT* accessor);

}  // namespace kvds
