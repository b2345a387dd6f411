#pragma once

#include "foundation/com/Com.h"

// Walking those children of any directory whose source URI ends in an element that matches a pattern.
namespace kvds {

HRESULT CreateGetFindFileEnumerator(IKVDSDirectory* directory, IUnknown** accessor);

/// The pattern meets the element as it stands in the URI, still escaped. Regular expressions are E_NOTIMPL, and an
/// unknown mode matches nothing.
HRESULT CreateFindFileEnumerator(IKVDSDirectory* directory, BSTR childId, long matchMode, BSTR pattern,
                                 IKVDSDirectoryEnumerator** enumerator);

}  // namespace kvds
