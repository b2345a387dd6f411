#pragma once

#include "access/accessors/MetaDataServices.h"

// The accessor that gets and sets an object's metadata. What the object's source holds itself comes first, then what
// the index store has, and last, as far as the flags allow, what the readers find in the content.
namespace kvds {

HRESULT CreateObjectMetaDataForUri(BSTR uri, std::shared_ptr<const CMetaDataServices> services, IUnknown** accessor);
HRESULT CreateObjectMetaDataForEntry(IKVDSDirectory* directory, BSTR childId,
                                     std::shared_ptr<const CMetaDataServices> services, IUnknown** accessor);

}  // namespace kvds
