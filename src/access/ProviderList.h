#pragma once

#include <string>
#include <vector>

#include "foundation/com/Com.h"

namespace kvds {

enum class ProviderKind { None = -1, UriAccess = 0, DirectoryAccessor = 1 };

/// What a provider has registered for. "*" is a text like any other here.
struct ProviderEntry {
    ProviderKind kind = ProviderKind::None;
    /// Empty for a directory-accessor provider.
    std::wstring scheme;
    std::wstring accessorName;
    double priority = 0.5;
};

/// One registration in the provider registry.
struct ProviderRecord {
    CLSID clsid{};
    std::wstring vendor;
    ProviderEntry entry;
};

using ProviderCandidate = const ProviderRecord*;
using ProviderCandidates = std::vector<ProviderCandidate>;

/// Orders class ids by their bytes in memory.
struct ClsidLess {
    bool operator()(REFCLSID first, REFCLSID second) const { return memcmp(&first, &second, sizeof(CLSID)) < 0; }
};

/// The registrations as they were when they were loaded. Once loaded, it may be read by any thread.
class ProviderList {
public:
    /// A single registration that cannot be read fails the whole.
    HRESULT LoadProvidersOfType(REFGUID category);

    // These ignore letter case, and give the best candidate first.
    ProviderCandidates CollectUriAccessCandidates(std::wstring_view scheme, std::wstring_view accessorName) const {
        return Collect(ProviderKind::UriAccess, scheme, accessorName);
    }
    ProviderCandidates CollectDirAccCandidates(std::wstring_view accessorName) const {
        return Collect(ProviderKind::DirectoryAccessor, {}, accessorName);
    }

private:
    ProviderCandidates Collect(ProviderKind kind, std::wstring_view scheme, std::wstring_view accessorName) const;

    std::vector<ProviderRecord> records_;
};

}  // namespace kvds
