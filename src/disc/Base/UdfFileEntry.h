#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "disc/Base/Sector.h"

namespace kvds {

/// What a UDF descriptor is, by the identifier with which it begins (ECMA-167 3/7.2.1, 4/7.2.1).
enum class UdfTag : std::uint16_t {
    AnchorVolumeDescriptorPointer = 2,
    PartitionDescriptor = 5,
    LogicalVolumeDescriptor = 6,
    FileSetDescriptor = 256,
    FileIdentifierDescriptor = 257,
    AllocationExtentDescriptor = 258,
    FileEntry = 261,
    ExtendedFileEntry = 266,
};

inline UdfTag TagOf(ByteSpan descriptor) {
    return UdfTag{ByteReader(descriptor).U16LE()};
}

/// How a File Entry says where its data lies (ECMA-167 4/14.6.8).
enum class AllocationType { Short = 0, Long = 1, Extended = 2, Embedded = 3 };

/// ECMA-167 4/14.14.
struct AllocationDescriptor {
    enum class Kind { Recorded = 0, Allocated = 1, Unallocated = 2, Continuation = 3 };

    Kind kind = Kind::Recorded;
    std::uint32_t length = 0;
    std::uint32_t position = 0;

    std::uint32_t Sectors() const { return static_cast<std::uint32_t>(SectorsFor(length)); }
    bool IsData() const { return kind == Kind::Recorded && length > 0; }
};

/// The whole descriptors that `bytes` holds.
std::vector<AllocationDescriptor> ParseAllocationDescriptors(ByteSpan bytes, AllocationType type);

/// A File Entry or an Extended File Entry (ECMA-167 4/14.9, 4/14.17).
struct UdfFileEntry {
    std::uint8_t fileType = 0;
    std::uint64_t informationLength = 0;
    AllocationType allocationType = AllocationType::Short;
    std::vector<AllocationDescriptor> descriptors;
    std::vector<std::uint8_t> embeddedData;

    bool IsEmbedded() const { return allocationType == AllocationType::Embedded; }

    /// Of length 0 at position 0 when the file has none.
    AllocationDescriptor FirstExtent() const { return descriptors.empty() ? AllocationDescriptor{} : descriptors[0]; }
};

/// No value when the sector holds something else. Lengths that pass the end of the sector throw DamagedDisc.
std::optional<UdfFileEntry> ParseFileEntry(const Sector& sector);

}  // namespace kvds
