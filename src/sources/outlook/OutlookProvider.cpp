#include "sources/outlook/OutlookProvider.h"

#include "sources/outlook/OutlookDirectories.h"

namespace kvds {

HRESULT KVDSUriAccessProviderOutlook::Connect() {
    return GetContext()->GetState() == OutlookContext::State::Open ? S_OK : E_FAIL;
}

HRESULT KVDSUriAccessProviderOutlook::CreateRoot(IKVDSDirectory** root) {
    return CreateOutlookRootDirectory(GetContext(), root);
}

OutlookContextPtr KVDSUriAccessProviderOutlook::GetContext() {
    const CCritSecLock lock(&lock_);
    if (!context_) {
        context_ = std::make_shared<OutlookContext>();
        context_->Initialize();
    }
    return context_;
}

}  // namespace kvds
