#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// Knows the directory-accessor providers.
class DirAccHandlerSource {
public:
    /// The provider for the name, else the one for every name, else S_OK and NULL.
    virtual HRESULT FindDirAccHandler(BSTR accessorName, IKVDSDirectoryAccessorRequestHandler** handler) = 0;

protected:
    ~DirAccHandlerSource() = default;
};

/// Finds the accessor of a directory's child, on the caller's thread. The directory is asked first and then the
/// provider. Each may complete the request, refuse it, pass it on, redirect it, or have itself called back once the
/// request has run its course. E_NOTIMPL when nobody completes it.
HRESULT RunAccessorRequest(DirAccHandlerSource& providers, IKVDSDirectory* directory, BSTR childId, BSTR accessorName,
                           VARIANT* result);

}  // namespace kvds
