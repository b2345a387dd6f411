#pragma once

#include <string>
#include <vector>

#include "disc/Base/ExtentMap.h"
#include "disc/MemoryDisc.h"

namespace kvds::test {

/// Writes a BD-RE volume with both copies of its tables. The directory table takes two blocks that lie apart.
class BdReBuilder {
public:
    static constexpr std::uint16_t Root = 1;
    static constexpr std::uint32_t MainBase = 2048;
    static constexpr std::uint32_t ReserveBase = 3072;

    /// The first block of each table.
    enum Table : std::uint16_t { Header = 0, Directories = 1, Extents = 2, Third = 3, Names = 4 };

    explicit BdReBuilder(MemoryDisc& disc, std::uint32_t anchorSector = 512);

    /// Writes the anchor record that lies `index` blocks after the first. The volume record is in group 1 of 2.
    void AnchorRecord(std::uint32_t index, std::uint32_t sequenceNumber, std::uint16_t group);

    /// Both return the number of the directory record.
    std::uint16_t AddDirectory(std::uint16_t parent, const std::string& name);
    std::uint16_t AddFile(std::uint16_t parent, const std::string& name, const std::vector<SectorRun>& extents,
                          std::uint16_t lastByte = SectorSize - 1);

    /// Sets a number in both copies, at `offset` in a record of a table.
    void Set(Table table, std::size_t record, std::size_t offset, std::uint16_t value);

private:
    std::uint16_t AddEntry(std::uint16_t parent, const std::string& name, std::uint8_t kind);
    std::uint16_t AddName(std::string name);

    MemoryDisc& disc_;
    const std::uint32_t anchorSector_;
    std::uint16_t entries_ = 0;
    std::uint16_t extents_ = 0;
    std::uint16_t names_ = 0;
};

}  // namespace kvds::test
