#pragma once

#include "foundation/AccessorNames.h"
#include "foundation/ChildAccessor.h"
#include "foundation/com/Com.h"

// How the library's own code asks for accessors. None of these goes through CoCreateInstance.
namespace kvds {

/// An interface of the process's one URI access factory, which any thread may call directly.
///
/// The factory owns the providers, so a provider, and whatever a provider owns, must not keep this reference.
HRESULT GetUriAccessFactory(REFIID iid, void** factory);

HRESULT GetAccessorByUri(BSTR uri, BSTR accessorName, VARIANT* accessor);
HRESULT GetAccessorByUri(BSTR uri, BSTR accessorName, REFIID iid, void** accessor);

/// The whole body of a directory's GetAccessor: runs the request through the directory and then the providers.
HRESULT RequestAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName, VARIANT* accessor);

}  // namespace kvds
