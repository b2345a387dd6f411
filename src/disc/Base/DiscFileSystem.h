#pragma once

#include <optional>
#include <string_view>

#include "disc/Base/BDFSystem.h"
#include "disc/Base/UdfSystem.h"

namespace kvds {

/// The file system of one disc, whichever it is: each operation goes to the reader that recognises the disc.
/// For one thread at a time.
class CDiscFileSystem {
public:
    /// Both must outlive the file system.
    CDiscFileSystem(SectorSource& source, ListingSink& sink) : udf_(source, sink), bdRe_(source, sink) {}

    std::optional<VolumeType> DetectType();
    std::optional<FileLocation> FindFile(std::string_view path);

    /// Reports every file to the sink; true when there was one. The readers say what `hasMap` receives.
    bool Enumerate(ListingMode mode, bool* hasMap = nullptr);

    /// For what only that reader offers: the volume's location, File Entries, the allocation table.
    CUdfSystem& Udf() { return udf_; }

private:
    CUdfSystem udf_;
    CBDFSystem bdRe_;
};

}  // namespace kvds
