#pragma once

#include "sources/SourceProvider.h"
#include "sources/wml/WmlDirectories.h"

namespace kvds {

/// Serves the media player's library under "wml:///". It keeps nothing between requests.
class KVDSUriAccessProviderWML final : public CSourceProvider {
public:
    KVDSUriAccessProviderWML() : CSourceProvider(L"wml") {}

private:
    HRESULT CreateRoot(IKVDSDirectory** root) override { return CreateWMLRootDirectory(root); }
};

}  // namespace kvds
