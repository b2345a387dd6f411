#pragma once

#include <gmock/gmock.h>

#include "disc/Base/DiscFileSystem.h"
#include "disc/MemoryDisc.h"

namespace kvds::test {

/// A disc, its file system, and what the last listing reported.
class FileSystemFixture : public testing::Test, private ListingSink {
protected:
    using Files = std::map<std::string, FileLocation>;

    bool List(ListingMode mode) {
        files.clear();
        extents.clear();
        return fileSystem.Enumerate(mode, &hasMap);
    }

    MemoryDisc disc;
    CDiscFileSystem fileSystem{disc, *this};
    Files files;
    std::vector<SectorRun> extents;
    std::vector<std::string> emptyDirectories;
    bool hasMap = false;

private:
    void AddFile(const std::string& name, std::uint32_t start, std::uint64_t size) override {
        files[name] = {start, size};
    }

    void AddExtent(std::uint32_t partitionStart, std::uint32_t position, std::uint32_t sectors) override {
        extents.push_back({partitionStart + position, sectors});
    }

    void OnEmptyDirectory(const DirectoryRecord& directory) override { emptyDirectories.push_back(directory.name); }
};

}  // namespace kvds::test
