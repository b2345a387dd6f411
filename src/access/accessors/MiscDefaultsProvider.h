#pragma once

#include "access/RequestHandler.h"

namespace kvds {

/// Is asked for every name that has no provider of its own, and knows one answer: a directory is its own Directory.
class KVDSDirAccProviderMiscDefaults final : public ImmediateProvider {
    HRESULT CreateAccessor(IKVDSDirectory* directory, BSTR childId, BSTR accessorName, IUnknown** accessor) override {
        if (Accessor::Directory != accessorName || !IsEmpty(childId)) return S_OK;
        return SetOut(accessor, ComPtr<IKVDSDirectory>(directory));
    }
};

}  // namespace kvds
