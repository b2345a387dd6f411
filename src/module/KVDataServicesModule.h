#pragma once

#include "foundation/com/ComServer.h"

namespace kvds {

/// The library as a whole: its class objects, and its entries in the registry and in the provider registry.
class CKVDataServicesModule : public ComServer {
public:
    CKVDataServicesModule();

    /// The first failure ends either of these, and what was done before it stays done.
    HRESULT Register() const;
    HRESULT Unregister() const;
};

}  // namespace kvds
