#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disc/Base/ExtentMap.h"
#include "disc/Base/Listing.h"

namespace kvds {

/// One listed file: its full name ("D:\VIDEO_TS\VIDEO_TS.IFO"), its size and where its sectors lie.
class CDiscFileEntry {
public:
    CDiscFileEntry(std::string name, FileLocation location) : name_(std::move(name)), location_(location) {}

    const std::string& Name() const { return name_; }
    bool IsValid() const { return !name_.empty(); }

    FileLocation GetStartAndSize64() const;

    /// The same with the low 32 bits of the size.
    FileLocation GetStartAndSize() const;

    /// Maps sectors counted on from the file's start, as if it lay in one piece, onto the disc.
    SectorRun MapSectors(std::uint32_t sector, std::uint32_t count) const { return extents_.MapSectors(sector, count); }

private:
    friend class CDiscFileList;

    std::string name_;
    FileLocation location_;
    ExtentMap extents_;
};

/// Keeps what the listings of one disc report.
class CDiscFileList final : public ListingSink {
public:
    /// Clears the list. The first character of `root` is the drive letter with which every name begins.
    void SetRoot(std::string_view root);

    void Clear() { entries_.clear(); }

    void AddFile(const std::string& name, std::uint32_t start, std::uint64_t size) override;
    void AddExtent(std::uint32_t partitionStart, std::uint32_t position, std::uint32_t sectors) override;

    /// The newest entry of that name, whatever its case, or null. The entry is valid until the list changes.
    const CDiscFileEntry* FindEntry(std::string_view fullName) const;

private:
    std::string driveLetter_;
    std::vector<CDiscFileEntry> entries_;
};

}  // namespace kvds
