#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "disc/Base/DamagedDisc.h"
#include "disc/Base/SectorSource.h"
#include "disc/Base/UdfFileEntry.h"

namespace kvds {

/// Where on the disc a volume is to be looked for.
struct VolumeLocation {
    std::uint32_t recognitionStart = 16;  ///< The first sector of the volume recognition sequence.
    std::uint32_t anchorSector = 256;     ///< The Anchor Volume Descriptor Pointer.
    bool translate = false;               ///< Addresses read from the disc go through SectorSource::TranslateSector.
};

/// The logical volume of a UDF disc, for the length of one operation: it reads the blocks of the partition, wherever a
/// virtual or metadata partition has put them. Damage throws DamagedDisc, in the constructor too.
class UdfVolume {
public:
    static constexpr std::uint16_t DvdVideoRevision = 0x0102;

    UdfVolume(SectorSource& source, const VolumeLocation& location);

    std::uint16_t Revision() const { return revision_; }
    std::uint32_t PartitionStart() const { return partitionStart_; }
    std::uint32_t FileSetSector() const { return partitionStart_ + fileSetBlock_; }

    /// The block of the root directory's File Entry.
    std::uint32_t RootBlock();

    std::optional<Sector> ReadBlock(std::uint32_t block);
    std::optional<UdfFileEntry> ReadEntry(std::uint32_t block);

    /// The recorded extents of a file, those named by Allocation Extent Descriptors included.
    std::vector<AllocationDescriptor> ReadExtents(const UdfFileEntry& file);

    WorkBudget& Budget() { return budget_; }

private:
    std::optional<Sector> ReadTranslated(std::uint32_t sector);
    void ReadDescriptorSequence(std::uint32_t first, std::uint32_t end);
    void ReadLogicalVolume(const Sector& descriptor);
    bool LoadMetadataOffset(std::uint32_t metadataFileBlock);
    std::optional<UdfFileEntry> FindVatEntry();
    bool LoadVat();
    std::vector<AllocationDescriptor> ReadContinuation(const AllocationDescriptor& extent, AllocationType type);

    SectorSource& source_;
    const bool translate_;
    std::uint32_t partitionStart_ = 0;
    std::uint32_t fileSetBlock_ = 0;
    std::uint16_t revision_ = 0;
    std::uint32_t metadataOffset_ = 0;
    std::vector<std::uint32_t> vat_;
    WorkBudget budget_;
};

}  // namespace kvds
