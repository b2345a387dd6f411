#pragma once

#include <string>
#include <string_view>

#include "disc/DiscAccess.h"

namespace kvds {

/// Tells which entries a disc has.
class CDiscProbe {
public:
    virtual ~CDiscProbe() = default;

    /// An empty folder means the root.
    virtual bool FileExists(std::string_view folder, std::string_view name) = 0;
};

/// Asks Windows, so that folders count too and "?" and "*" are wildcards.
class CFolderDiscProbe final : public CDiscProbe {
public:
    explicit CFolderDiscProbe(std::string root) : root_(std::move(root)) {}

    bool FileExists(std::string_view folder, std::string_view name) override;

private:
    const std::string root_;
};

/// Asks the disc, which knows no wildcards: for a name that ends in "*" the file system looks for the rest in any name.
class CDriveDiscProbe final : public CDiscProbe {
public:
    /// The disc must outlive the probe.
    explicit CDriveDiscProbe(CDiscAccess& disc) : disc_(disc) {}

    bool FileExists(std::string_view folder, std::string_view name) override;

private:
    CDiscAccess& disc_;
};

}  // namespace kvds
