#pragma once

#include "foundation/com/Com.h"

namespace kvds {

/// Wraps any directory in one whose children can also be reached by position.
class KVDSCachedDirectoryFactory final : public ComObject<IKVDSCachedDirectoryFactory> {
public:
    /// The flags are those of the directory's child enumerator, which is asked for once, here.
    STDMETHODIMP CreateCachedDirectory(IKVDSDirectory* directory, long flags, IKVDSCachedDirectory** cached) override;
};

}  // namespace kvds
