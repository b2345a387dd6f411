/*
 * Lays out a small BD-RE file system in a MemoryDisc, with its numbers in big-endian order. The
 * constructor writes the anchor, the volume record, both table headers and the root directory;
 * AddDirectory and AddFile then append records through Set, which keeps the main and reserve
 * copies equal. Records refer to each other by number, counted from 1, and End closes a chain. The
 * root has to be added first, since its number is fixed as 1.
 */
#include "disc/BdReBuilder.h"

namespace kvds::test {
namespace {

constexpr std::uint16_t End = 0xFFFF;
constexpr std::uint32_t BlockSectors = 32;
constexpr std::size_t BlockBytes = BlockSectors * SectorSize;
constexpr std::uint16_t SecondDirectoryBlock = 6;
constexpr std::uint16_t ChainLength = 8;

}  // namespace

BdReBuilder::BdReBuilder(MemoryDisc& disc, std::uint32_t anchorSector) : disc_(disc), anchorSector_(anchorSector) {
    AnchorRecord(0, 1, 1);
    // With the default anchor this is sector 512 + 1024 + 32 = 1568.
    MemoryDisc::Writer volume = disc_.At(anchorSector + 1024 + BlockSectors);
    volume.Text("BDFS").U8(1).U8(16).Zeros(10).U16BE(1).Zeros(2).U32BE(MainBase).U32BE(ReserveBase);
    volume.U16BE(ChainLength).U16BE(1).U16BE(Header).U16BE(Header);

    for (const std::uint32_t base : {MainBase, ReserveBase}) {
        // The fields before the loop take 18 bytes, so the block chain starts at byte 28 and the
        // entry of block n is at 28 + 2 * n. Only the directory table goes on, from block 1 to
        // block 6.
        MemoryDisc::Writer header = disc_.At(base, 10);
        header.U16BE(Directories).U16BE(Extents).U16BE(Third).U16BE(Names).Zeros(4).U16BE(1).Text("item");
        for (int block = 0; block < ChainLength; ++block)
            header.U16BE(block == Directories ? SecondDirectoryBlock : End);
        disc_.At(base + Third * BlockSectors, 32).U8(1).U8(0).U16BE(3).Zeros(4).Text("\1\1\1");
    }
    AddDirectory(Root, "");
}

void BdReBuilder::AnchorRecord(std::uint32_t index, std::uint32_t sequenceNumber, std::uint16_t group) {
    MemoryDisc::Writer out = disc_.At(anchorSector_ + index * BlockSectors);
    out.Text("BDFS").U8(1).U8(15).Zeros(2).U32BE(sequenceNumber).U16BE(group).Zeros(2).U16BE(2).U16BE(1);
}

void BdReBuilder::Set(Table table, std::size_t record, std::size_t offset, std::uint16_t value) {
    // Record 2050 with offset 4 gives 65604, which is byte 68 of block 6. The other tables have no
    // second block, so their records must stay below 4096 for Extents and 2048 for Names.
    const std::size_t position = record * (table == Extents ? 16 : 32) + offset;
    const std::uint32_t block = position < BlockBytes ? std::uint16_t{table} : SecondDirectoryBlock;
    for (const std::uint32_t base : {MainBase, ReserveBase}) {
        disc_.At(base + block * BlockSectors, position % BlockBytes).U16BE(value);
    }
}

std::uint16_t BdReBuilder::AddName(std::string name) {
    const std::uint16_t first = ++names_;
    Set(Names, first, 2, static_cast<std::uint16_t>(name.size()));
    name += "###";  // The length, not a terminator, says where a name ends.
    // The first record holds 26 characters from byte 6 on, each later one 30 from byte 2 on.
    for (std::size_t i = 0, offset = 6; i + 1 < name.size(); i += 2, offset += 2) {
        if (offset == 32) {
            Set(Names, names_, 0, names_ + 1);
            ++names_;
            offset = 2;
        }
        Set(Names, names_, offset, static_cast<std::uint16_t>(name[i] << 8 | name[i + 1]));
    }
    Set(Names, names_, 0, End);
    return first;
}

std::uint16_t BdReBuilder::AddEntry(std::uint16_t parent, const std::string& name, std::uint8_t kind) {
    ++entries_;
    // A further empty name shares record 1, made for the root, so nameless files take no room in
    // the names table.
    Set(Directories, entries_, 0, name.empty() && names_ > 0 ? 1 : AddName(name));
    Set(Directories, entries_, 4, parent);
    Set(Directories, entries_, 10, kind << 8);
    return entries_;
}

std::uint16_t BdReBuilder::AddDirectory(std::uint16_t parent, const std::string& name) {
    return AddEntry(parent, name, 1);
}

std::uint16_t BdReBuilder::AddFile(std::uint16_t parent, const std::string& name, const std::vector<SectorRun>& extents,
                                   std::uint16_t lastByte) {
    Set(Directories, AddEntry(parent, name, 2), 12, extents.empty() ? End : extents_ + 1);
    for (const SectorRun& extent : extents) {
        ++extents_;
        std::size_t offset = 0;
        // Both sectors are inclusive: {70000, 3} becomes 70000 and 70002, each split into a high
        // and a low half. The count must be at least 1.
        for (const std::uint32_t sector : {extent.first, extent.first + extent.count - 1}) {
            Set(Extents, extents_, offset, sector >> 16);
            Set(Extents, extents_, offset + 2, sector & 0xFFFF);
            offset += 4;
        }
        Set(Extents, extents_, 10, lastByte);
        Set(Extents, extents_, 14, &extent == &extents.back() ? End : extents_ + 1);
    }
    return entries_;
}

}  // namespace kvds::test
