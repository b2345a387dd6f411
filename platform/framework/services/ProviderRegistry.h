#pragma once

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Keeps registrations in the machine's part of the Windows registry: a key for each category, and below it one for
/// each registration.
class CProviderRegistry final : public ComObject<IKVCFProviderRegistry, IKVCFFreeThreaded> {
public:
    STDMETHODIMP CreateRegistration(REFGUID id, REFGUID category, IKVCFProviderRegistrationWriter** writer) override;
    /// Succeeds also when there is no such registration.
    STDMETHODIMP RemoveRegistration(REFGUID id, REFGUID category) override;
    STDMETHODIMP EnumRegistrations(REFGUID category, IKVCFProviderRegistrationEnumerator** enumerator) override;
};

}  // namespace kvds::framework
