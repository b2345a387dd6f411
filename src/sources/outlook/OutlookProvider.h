#pragma once

#include <memory>

#include "sources/SourceProvider.h"

namespace kvds {

class OutlookContext;

/// Serves "outlook:///store/standard folder/subfolder/item" from the default mail profile. It logs on at its first
/// request, and when that fails it fails every request.
class KVDSUriAccessProviderOutlook final : public CSourceProvider {
public:
    KVDSUriAccessProviderOutlook() : CSourceProvider(L"outlook") {}

private:
    HRESULT Connect() override;
    HRESULT CreateRoot(IKVDSDirectory** root) override;

    std::shared_ptr<OutlookContext> GetContext();

    CCritSec lock_;
    std::shared_ptr<OutlookContext> context_;
};

}  // namespace kvds
