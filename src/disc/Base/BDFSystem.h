#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "disc/Base/Listing.h"
#include "disc/Base/SectorSource.h"

namespace kvds {

class BDFTables;

/// The reader of the BD-RE file system, whose structures are big-endian and signed "BDFS". Each operation reads the
/// volume anew, and fails on a damaged one.
class CBDFSystem {
public:
    /// Both must outlive the reader.
    CBDFSystem(SectorSource& source, ListingSink& sink) : source_(source), sink_(sink) {}

    /// The sector of the volume's anchor, when the disc has this file system.
    std::optional<std::uint32_t> ProbeAnchor();

    /// The whole path must match, in any case, written with backslashes; the leading one may be left out.
    std::optional<FileLocation> FindFile(std::string_view path);

    /// Reports every file that has data; true when there was one. Sets `hasMap`, which may be null, to true.
    bool Enumerate(ListingMode mode, bool* hasMap);

private:
    BDFTables LoadTables();

    SectorSource& source_;
    ListingSink& sink_;
};

}  // namespace kvds
