#pragma once

#include <cstdint>
#include <string>

namespace kvds {

enum class VolumeType { Iso9660 = 1, UdfBridge = 2, Udf = 3, BdRe = 4 };

enum class ListingMode {
    WithExtents = 0,  ///< Exact sizes, each file followed by its extents.
    Plain = 1,        ///< Names, starts and sizes only; UDF and ISO 9660 sizes are rounded up to whole sectors.
};

struct FileLocation {
    std::uint32_t start = 0;  ///< The first sector.
    std::uint64_t size = 0;

    bool operator==(const FileLocation&) const = default;
};

/// An entry of an ISO 9660 or UDF directory.
struct DirectoryRecord {
    static constexpr std::uint8_t DirectoryFlag = 0x02;

    std::string name;         ///< The upper-case path, each level after a backslash; empty for the root.
    std::uint32_t start = 0;  ///< ISO 9660: the first sector of the data. UDF: the block of the File Entry.
    std::uint32_t end = 0;    ///< The last sector or block, likewise.
    std::uint32_t level = 0;
    std::uint8_t flags = DirectoryFlag;

    bool IsDirectory() const { return flags & DirectoryFlag; }
};

/// Is told what a listing finds. Names are upper-case paths that begin with a backslash.
class ListingSink {
public:
    virtual void AddFile(const std::string& name, std::uint32_t start, std::uint64_t size) = 0;

    /// One extent of the file added last; `position` counts from `partitionStart`.
    virtual void AddExtent(std::uint32_t partitionStart, std::uint32_t position, std::uint32_t sectors) = 0;

    virtual void OnEmptyDirectory(const DirectoryRecord&) {}

protected:
    ~ListingSink() = default;
};

}  // namespace kvds
