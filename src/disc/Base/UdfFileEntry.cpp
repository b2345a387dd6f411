/*
 * Turns the bytes of a File Entry into a UdfFileEntry. ParseFileEntry checks the tag and reads the
 * fields that both kinds of entry share, then either copies the embedded data or passes the
 * descriptor bytes to ParseAllocationDescriptors.
 */
#include "disc/Base/UdfFileEntry.h"

#include <algorithm>

#include "disc/Base/DamagedDisc.h"

namespace kvds {
namespace {

constexpr std::size_t FileTypeAt = 27;
constexpr std::size_t IcbFlagsAt = 34;
constexpr std::size_t InformationLengthAt = 56;
constexpr std::size_t LengthsAt = 168;
constexpr std::size_t ExtendedLengthsAt = 208;
constexpr std::uint8_t AllocationTypeMask = 0x07;
// The top two bits of the length field hold the kind of extent, the lower 30 its length in bytes.
constexpr unsigned ExtentKindShift = 30;

struct DescriptorLayout {
    std::size_t size;
    std::size_t positionAt;
};

/// short_ad, long_ad and ext_ad, by AllocationType.
constexpr DescriptorLayout DescriptorLayouts[] = {{8, 4}, {16, 4}, {20, 12}};

}  // namespace

std::vector<AllocationDescriptor> ParseAllocationDescriptors(ByteSpan bytes, AllocationType type) {
    // Embedded has no layout, and its value would index past the end of the table.
    if (type == AllocationType::Embedded) return {};
    const DescriptorLayout layout = DescriptorLayouts[static_cast<int>(type)];

    std::vector<AllocationDescriptor> descriptors;
    // A remainder too short for a whole descriptor is ignored.
    for (ByteReader in(bytes); in.Remaining() >= layout.size;) {
        const ByteSpan descriptor = in.Bytes(layout.size);
        // 0x40000800, for example, is kind 1 (Allocated) with a length of 2048 bytes.
        const std::uint32_t kindAndLength = ByteReader(descriptor).U32LE();
        descriptors.push_back({.kind = static_cast<AllocationDescriptor::Kind>(kindAndLength >> ExtentKindShift),
                               .length = kindAndLength & ((1u << ExtentKindShift) - 1),
                               .position = FieldAt(descriptor, layout.positionAt).U32LE()});
    }
    return descriptors;
}

std::optional<UdfFileEntry> ParseFileEntry(const Sector& sector) {
    const UdfTag tag = TagOf(sector);
    if (tag != UdfTag::FileEntry && tag != UdfTag::ExtendedFileEntry) return std::nullopt;

    UdfFileEntry entry;
    entry.fileType = sector[FileTypeAt];
    entry.informationLength = FieldAt(sector, InformationLengthAt).U64LE();
    entry.allocationType = static_cast<AllocationType>(sector[IcbFlagsAt] & AllocationTypeMask);
    // The mask lets values up to 7 through. Those above 3 are refused here, before the type can
    // select a layout.
    if (entry.allocationType > AllocationType::Embedded) return std::nullopt;

    ByteReader in = FieldAt(sector, tag == UdfTag::FileEntry ? LengthsAt : ExtendedLengthsAt);
    const std::uint32_t attributesLength = in.U32LE();
    const std::uint32_t descriptorsLength = in.U32LE();
    // The extended attributes lie between the two lengths and the descriptors or embedded data.
    in.Skip(attributesLength);
    if (entry.IsEmbedded()) {
        // An information length beyond the rest of the sector is cut to what is there, whereas a
        // descriptor length that passes the end fails the check below.
        const ByteSpan data = in.Bytes(std::min<std::uint64_t>(entry.informationLength, in.Remaining()));
        entry.embeddedData.assign(data.begin(), data.end());
    } else {
        entry.descriptors = ParseAllocationDescriptors(in.Bytes(descriptorsLength), entry.allocationType);
    }
    RequireIntact(in.Ok());
    return entry;
}

}  // namespace kvds
