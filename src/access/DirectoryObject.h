#pragma once

#include "access/RequestHandler.h"

namespace kvds {

/// The frame of a directory, which adds its children and CreateAccessor. What that does not serve goes on to the
/// providers. `More` continues the list; name IKVCFFreeThreaded there when any thread may call the directory.
template <class... More>
class DirectoryObject : public ImmediateHandler<IKVDSDirectory, IKVDSDirectoryAccessorRequestHandler, More...> {
public:
    STDMETHODIMP GetAccessor(BSTR childId, BSTR accessorName, VARIANT* accessor) override {
        return RequestAccessor(this->template AsInterface<IKVDSDirectory>(), childId, accessorName, accessor);
    }

protected:
    /// Call this from Initialize, so that requests stay cheap after the client has let go of the factory. A directory
    /// that a provider owns must not: the factory owns the provider, and none of the three would ever end.
    HRESULT HoldAccessorFactory() { return GetUriAccessFactory(IID_PPV_ARGS(&factory_)); }

private:
    ComPtr<IKVDSDirectoryAccessorFactory> factory_;
};

}  // namespace kvds
