#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "disc/Base/ExtentMap.h"
#include "disc/Base/Listing.h"
#include "disc/Base/SectorSource.h"
#include "disc/Base/UdfVolume.h"

namespace kvds {

/// The sector that holds a file's File Entry, and the sector from which the positions in it count.
struct RawFileEntry {
    Sector sector{};
    std::uint32_t partitionStart = 0;
};

/// The reader of UDF (ECMA-167, OSTA UDF 1.02 to 2.60) and ISO 9660 volumes. Each operation reads the volume anew, and
/// fails on a damaged one. Paths are matched without regard to case, each component anywhere in a name.
class CUdfSystem {
public:
    /// Both must outlive the reader.
    CUdfSystem(SectorSource& source, ListingSink& sink) : source_(source), sink_(sink) {}

    const VolumeLocation& Location() const { return location_; }
    void SetLocation(const VolumeLocation& location) { location_ = location; }

    /// What the volume recognition sequence announces.
    std::optional<VolumeType> RecognizeVolume();

    /// The same, but a disc whose sectors are translated is taken for UDF when it announces nothing.
    std::optional<VolumeType> DetectType();

    std::optional<FileLocation> FindFile(std::string_view path);

    /// Reports every file; true when there was one. A listing with extents sets `hasMap` (which may be null) to whether
    /// the files must be read through MapSectors.
    bool Enumerate(ListingMode mode, bool* hasMap);

    /// UDF volumes only.
    std::optional<RawFileEntry> ReadFileEntry(std::string_view path);

    /// Maps through the extents of all files of the last listing, laid end to end.
    SectorRun MapSectors(std::uint32_t sector, std::uint32_t count) const {
        return allocationTable_.MapSectors(sector, count);
    }

private:
    struct Volume;

    Volume ReadVolume();
    std::uint32_t ListUdf(Volume& volume, ListingMode mode);
    std::uint32_t ListDirectory(UdfVolume& volume, const DirectoryRecord& directory, ListingMode mode);
    bool ListFile(UdfVolume& volume, const DirectoryRecord& file, ListingMode mode);

    SectorSource& source_;
    ListingSink& sink_;
    VolumeLocation location_;
    ExtentMap allocationTable_;
};

}  // namespace kvds
