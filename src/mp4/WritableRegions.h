#pragma once

#include <string>

#include "mp4/Box.h"
#include "mp4/CallbackFile.h"

namespace kvds::mp4 {

/// The places of a file where the box tree may be written: wherever the top level has free space or a box that is about
/// to be written anew, and at the end. Media data and every other box stay where they are.
class WritableRegions {
public:
    /// Null or empty selects the default fill string.
    WritableRegions(CallbackFile& file, const char* fillString);

    /// For a new file: writes its first box and reserves free space behind it.
    void StartFile(const Bytes& fileType, std::uint32_t reservedSpace);

    /// For an existing file: to be called with each top-level box, in order.
    void Note(const Box& box);

    /// Whether the byte at that position may be overwritten, box headers at the start of a region aside.
    bool Contains(std::uint64_t position) const;

    /// Puts each box into the first region with room for it and covers what is left over with `free` boxes.
    ///
    /// A write that fails leaves the old movie box in force, unless the new one has to take its very place; and for
    /// that case the file has been grown beforehand, so that a full disk does no harm.
    void Write(const std::vector<Bytes>& boxes);

private:
    struct Region {
        std::uint64_t Size() const { return end - start; }

        std::uint64_t start = 0;
        std::uint64_t end = 0;
        Bytes content;
    };

    void Place(const std::vector<Bytes>& boxes);
    void WriteContent(const Region& region);
    void Cover(std::uint64_t start, std::uint64_t end);

    CallbackFile& file_;
    const std::string fill_;
    std::vector<Region> regions_{1};  ///< In file order. The last one may grow.
    std::optional<std::uint64_t> oldMovieStart_;
};

}  // namespace kvds::mp4
