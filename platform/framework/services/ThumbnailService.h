#pragma once

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Makes no pictures: a picture file is its own thumbnail, of every type, and the caller scales it. Any other object
/// has none, which is ERROR_NOT_FOUND.
class CThumbnailService final : public ComObject<IKVCFThumbnailService, IKVCFFreeThreaded> {
public:
    STDMETHODIMP GetState(BSTR uri, long reserved, long type, long* state) override;
    /// The location is a path.
    STDMETHODIMP GetThumbnail(BSTR uri, long reserved, long type, VARIANT_BOOL create, BSTR* location) override;
    STDMETHODIMP GetExistingStream(BSTR uri, long reserved, long type, IStream** stream) override;

    STDMETHODIMP GetStream(BSTR uri, long reserved, long type, IStream** stream) override {
        return GetExistingStream(uri, reserved, type, stream);
    }
    STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
    STDMETHODIMP Refresh(BSTR uri, long reserved, long type, long* state) override {
        return GetState(uri, reserved, type, state);
    }
};

}  // namespace kvds::framework
