#pragma once

#include <memory>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

// The two thumbnail accessors. Both answer IKVDSGetObjectThumbnail and its predecessor, from any apartment.
namespace kvds {

using SharedThumbnailService = std::shared_ptr<const CAgileGITPtr<IKVCFThumbnailService>>;

/// Passes every call to the source.
HRESULT CreateThumbnailFromLowLevel(IKVDSLowLevelGetThumbnail* source, IUnknown** accessor);

/// Asks the service about the URI. E_POINTER when the holder is empty.
HRESULT CreateThumbnailFromExtractor(SharedThumbnailService service, BSTR uri, IUnknown** accessor);

}  // namespace kvds
