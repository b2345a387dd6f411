#pragma once

#include <atomic>

#include "foundation/com/Result.h"

namespace kvds {

/// Creates objects of one registered class without the registry look-up that each CoCreateInstance costs.
///
/// It keeps the class object, and the server locked, from first use until its own end, so it belongs in a COM object
/// and never in a static variable. A class object that is not free-threaded is asked for anew each time.
class KeptClassFactory {
public:
    explicit KeptClassFactory(REFCLSID clsid) : clsid_(clsid) {}
    ~KeptClassFactory();

    /// May be called from any thread.
    HRESULT CreateInstance(REFIID iid, void** object) const;

private:
    const CLSID clsid_;
    mutable std::atomic<IClassFactory*> kept_ = nullptr;
};

}  // namespace kvds
