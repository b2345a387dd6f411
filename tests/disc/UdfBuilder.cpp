/*
 * Writes UDF descriptors at fixed byte offsets through MemoryDisc writers. Volume lays the trail
 * from the anchor to the root directory, and Directory and File then fill blocks of the partition,
 * both starting from FileEntry. Tags carry no checksums, and fields that are skipped are written
 * as zeros.
 */
#include "disc/UdfBuilder.h"

namespace kvds::test {
namespace {

// Indexed by AllocationType for short, long and extended descriptors. Each size must equal what
// WriteExtents emits: 4 + 4, 4 + 4 + 8, and 4 + 8 + 4 + 4 bytes.
constexpr std::size_t DescriptorSizes[] = {8, 16, 20};

void WriteExtents(MemoryDisc::Writer out, const UdfBuilder::Extents& extents, AllocationType type) {
    for (const AllocationDescriptor& extent : extents) {
        // The kind takes the top two bits, which leaves 30 bits for the length in bytes.
        out.U32LE(static_cast<std::uint32_t>(extent.kind) << 30 | extent.length);
        out.Zeros(type == AllocationType::Extended ? 8 : 0).U32LE(extent.position);
        out.Zeros(type == AllocationType::Long ? 8 : type == AllocationType::Extended ? 4 : 0);
    }
}

std::string IdentifierOf(const UdfBuilder::Link& link) {
    if (link.name.empty()) return {};
    std::string identifier(1, link.wide ? 16 : 8);
    // Wide characters are stored high byte first, so "wide.txt" takes 1 + 16 bytes.
    for (const char c : link.name) identifier += link.wide ? std::string{'\0', c} : std::string{c};
    return identifier;
}

std::size_t DescriptorSize(const UdfBuilder::Link& link) {
    // Entries are padded to a multiple of four: the nameless parent entry takes 40 bytes rather
    // than 38, and "MOVIE.VOB" takes exactly 48.
    return (38 + IdentifierOf(link).size() + 3) / 4 * 4;
}

}  // namespace

void UdfBuilder::Volume(std::uint16_t revision) {
    disc_.At(16, 1).Text("BEA01");
    disc_.At(17, 1).Text("NSR03");
    // The main descriptor sequence starts at sector 32 and the reserve at 48, where nothing is
    // written.
    disc_.At(256).U16LE(2).Zeros(18).U32LE(32).Zeros(4).U32LE(48);
    disc_.At(32).U16LE(5).Zeros(186).U32LE(PartitionStart);
    disc_.At(LogicalVolumeSector).U16LE(6).Zeros(215).Text("*OSTA UDF Compliant").Zeros(4).U16LE(revision);
    Block(0).U16LE(256).Zeros(398).U32LE(SectorSize).U32LE(RootBlock);
}

void UdfBuilder::PartitionMap(const std::string& identifier, std::uint32_t metadataFile) {
    disc_.At(LogicalVolumeSector, 268).U32LE(2);
    // The physical map takes the 6 bytes from 440, so the second map starts at 446.
    disc_.At(LogicalVolumeSector, 440).U8(1).U8(6).Zeros(4).U8(2).U8(64).Zeros(3).Text(identifier);
    disc_.At(LogicalVolumeSector, 446 + 40).U32LE(metadataFile);
}

MemoryDisc::Writer UdfBuilder::FileEntry(std::uint32_t block, std::uint64_t size, AllocationType type,
                                         std::size_t bodyLength) {
    // Clearing the block first keeps bytes of an earlier entry from showing through when a test
    // rewrites it.
    Block(block).Zeros(SectorSize);
    MemoryDisc::Writer out = Block(block);
    out.U16LE(261).Zeros(32).U8(static_cast<std::uint8_t>(type)).Zeros(21);
    out.U32LE(static_cast<std::uint32_t>(size)).U32LE(static_cast<std::uint32_t>(size >> 32));
    // The length lies at byte 172, so the returned writer stands at 176, where descriptors or
    // embedded data begin.
    return out.Zeros(108).U32LE(static_cast<std::uint32_t>(bodyLength));
}

void UdfBuilder::Directory(std::uint32_t block, const std::vector<Link>& links) {
    // The first entry is the nameless one for the parent, and it points to the root whatever the
    // directory's depth.
    std::vector<Link> all = {{"", RootBlock, true}};
    all.insert(all.end(), links.begin(), links.end());
    std::size_t size = 0;
    for (const Link& link : all) size += DescriptorSize(link);

    MemoryDisc::Writer out = FileEntry(block, size, AllocationType::Embedded, size);
    for (const Link& link : all) {
        const std::string identifier = IdentifierOf(link);
        out.U16LE(257).Zeros(16).U8(link.isDirectory ? 2 : 0).U8(static_cast<std::uint8_t>(identifier.size()));
        out.U32LE(SectorSize).U32LE(link.block).Zeros(10).Text(identifier);
        out.Zeros(DescriptorSize(link) - 38 - identifier.size());
    }
}

void UdfBuilder::File(std::uint32_t block, std::uint64_t size, const Extents& extents, AllocationType type) {
    // Embedded has no place in the size table, so the table is not consulted for a file without
    // extents.
    const std::size_t length = extents.empty() ? 0 : extents.size() * DescriptorSizes[static_cast<int>(type)];
    WriteExtents(FileEntry(block, size, type, length), extents, type);
}

void UdfBuilder::Continuation(std::uint32_t block, const Extents& extents) {
    const auto length = static_cast<std::uint32_t>(extents.size() * DescriptorSizes[0]);
    WriteExtents(Block(block).U16LE(258).Zeros(18).U32LE(length), extents, AllocationType::Short);
}

}  // namespace kvds::test
