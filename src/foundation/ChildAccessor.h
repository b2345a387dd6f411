#pragma once

#include "foundation/AccessorNames.h"
#include "foundation/com/Com.h"

namespace kvds {

/// An interface of the accessor that the directory has for a child, or for itself when the id is empty.
inline HRESULT GetChildAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName, REFIID iid,
                                void** accessor) {
    RETURN_IF_FAILED(ClearOut(accessor));
    if (!directory) return E_POINTER;
    Variant answer;
    RETURN_IF_FAILED(directory->GetAccessor(childId, accessorName, answer.Put()));
    return QueryInterfaceFromVariant(answer, iid, accessor);
}

}  // namespace kvds
