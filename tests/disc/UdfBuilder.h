#pragma once

#include <string>
#include <vector>

#include "disc/Base/UdfFileEntry.h"
#include "disc/MemoryDisc.h"

namespace kvds::test {

/// Writes the UDF structures that no tool here makes, block by block. It sets only the fields that a reader looks at.
class UdfBuilder {
public:
    static constexpr std::uint32_t PartitionStart = 257;  ///< Where mkudffs puts it too.
    static constexpr std::uint32_t LogicalVolumeSector = 33;
    static constexpr std::uint32_t RootBlock = 1;

    struct Link {
        std::string name;
        std::uint32_t block = 0;
        bool isDirectory = false;
        bool wide = false;  ///< The name takes 16 bits a character.
    };

    using Extents = std::vector<AllocationDescriptor>;

    /// Block 0 is written so many blocks into the partition.
    explicit UdfBuilder(MemoryDisc& disc, std::uint32_t firstBlock = 0) : disc_(disc), firstBlock_(firstBlock) {}

    /// All that leads to a root directory at RootBlock.
    void Volume(std::uint16_t revision);

    void PartitionMap(const std::string& identifier, std::uint32_t metadataFile = 0);

    /// A directory whose entries lie inside its File Entry.
    void Directory(std::uint32_t block, const std::vector<Link>& links);

    void File(std::uint32_t block, std::uint64_t size, const Extents& extents,
              AllocationType type = AllocationType::Short);

    /// An Allocation Extent Descriptor with short descriptors.
    void Continuation(std::uint32_t block, const Extents& extents);

    MemoryDisc::Writer Block(std::uint32_t block, std::size_t offset = 0) {
        return disc_.At(PartitionStart + firstBlock_ + block, offset);
    }

private:
    /// Returns where the descriptors or the data go.
    MemoryDisc::Writer FileEntry(std::uint32_t block, std::uint64_t size, AllocationType type, std::size_t bodyLength);

    MemoryDisc& disc_;
    const std::uint32_t firstBlock_;
};

inline AllocationDescriptor Recorded(std::uint32_t position, std::uint32_t sectors) {
    return {AllocationDescriptor::Kind::Recorded, sectors * SectorSize, position};
}

inline AllocationDescriptor ContinuedAt(std::uint32_t block) {
    return {AllocationDescriptor::Kind::Continuation, SectorSize, block};
}

}  // namespace kvds::test
