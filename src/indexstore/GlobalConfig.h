#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// Reads the media library's global switches. It keeps nothing: each question goes to the component that knows.
class MediaLibraryGetGlobalConfig final : public ComObject<IMediaLibraryGetGlobalConfig, IKVCFFreeThreaded> {
public:
    STDMETHODIMP GetGlobalConfig(KVDSGlobalConfigItem item, short* value) override;
};

}  // namespace kvds
