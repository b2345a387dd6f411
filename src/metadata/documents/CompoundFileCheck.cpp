#include "metadata/documents/CompoundFileCheck.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

// The layout is that of [MS-CFB].
constexpr std::size_t HeaderSize = 512;
constexpr std::size_t SectorShiftOffset = 30;
constexpr std::size_t TableCountOffset = 44;
constexpr std::size_t TablesInHeader = 109;
constexpr std::size_t EntrySize = 128;
constexpr std::size_t NameUnits = 32;
constexpr std::size_t LinksOffset = 68;
constexpr std::size_t StartOffset = 116;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t None = 0xFFFFFFFF;

using Bytes = std::vector<std::uint8_t>;
using Sectors = std::vector<std::uint32_t>;

struct DirectoryEntry {
    std::wstring name;
    std::uint32_t left, right, child;
    std::uint32_t start, size;
};

class CompoundFile {
public:
    explicit CompoundFile(CStreamWrapper stream) : stream_(stream) {}

    bool Open() {
        const Bytes header = ReadBytesAt(stream_, 0, HeaderSize);
        ByteReader in(header);
        in.SeekTo(SectorShiftOffset);
        const unsigned shift = in.U16LE();
        if (shift != 9 && shift != 12) return false;
        sectorSize_ = std::size_t{1} << shift;

        in.SeekTo(TableCountOffset);
        const std::uint32_t tableCount = in.U32LE();
        const std::uint32_t directoryStart = in.U32LE();
        in.Skip(4);
        smallStreamLimit_ = in.U32LE();
        const std::uint32_t smallTableStart = in.U32LE();
        in.Skip(4);
        const std::uint32_t indexStart = in.U32LE();
        const std::uint32_t indexCount = in.U32LE();
        for (std::size_t i = 0; i < TablesInHeader; ++i) tables_.push_back(in.U32LE());
        if (!in.Ok() || !ReadTableIndex(indexStart, indexCount) || tableCount > tables_.size()) return false;
        tables_.resize(tableCount);

        directory_ = Follow(directoryStart).value_or(Sectors());
        return Follow(smallTableStart).has_value();
    }

    /// Walks the tree of the root's children.
    bool CheckRoot(std::wstring_view streamName) {
        const auto root = ReadEntry(0);
        if (!root || !Follow(root->start)) return false;

        std::set<std::uint32_t> seen{0};
        bool isFound = false;
        for (std::vector<std::uint32_t> pending{root->child}; !pending.empty();) {
            const std::uint32_t index = pending.back();
            pending.pop_back();
            if (index == None) continue;
            const auto entry = ReadEntry(index);
            if (!entry || !seen.insert(index).second) return false;
            pending.insert(pending.end(), {entry->left, entry->right});

            if (!EqualsIgnoreCase(entry->name, streamName)) continue;
            if (std::exchange(isFound, true)) return false;
            if (entry->size < smallStreamLimit_) continue;
            const auto chain = Follow(entry->start);
            if (!chain || entry->size > std::uint64_t{chain->size()} * sectorSize_) return false;
        }
        return true;
    }

private:
    /// A record of a table that is spread over the sectors.
    Bytes ReadRecord(const Sectors& sectors, std::uint32_t index, std::size_t size) {
        const std::size_t perSector = sectorSize_ / size;
        if (index / perSector >= sectors.size()) return {};
        return ReadBytesAt(stream_, PositionOf(sectors[index / perSector]) + index % perSector * size, size);
    }

    std::uint64_t PositionOf(std::uint32_t sector) const { return (std::uint64_t{sector} + 1) * sectorSize_; }

    /// Each sector of the index lists sectors of the allocation table, and last the next sector of the index.
    bool ReadTableIndex(std::uint32_t sector, std::uint32_t count) {
        for (std::set<std::uint32_t> seen; seen.size() < count;) {
            const Bytes index = ReadBytesAt(stream_, PositionOf(sector), sectorSize_);
            if (index.empty() || !seen.insert(sector).second) return false;
            for (ByteReader in(index); !in.AtEnd();) tables_.push_back(in.U32LE());
            sector = tables_.back();
            tables_.pop_back();
        }
        return true;
    }

    /// Nothing when the chain does not end.
    std::optional<Sectors> Follow(std::uint32_t sector) {
        Sectors chain;
        for (std::set<std::uint32_t> seen; sector != EndOfChain && !(sector == None && chain.empty());) {
            const Bytes link = ReadRecord(tables_, sector, sizeof sector);
            if (link.empty() || !seen.insert(sector).second) return std::nullopt;
            chain.push_back(std::exchange(sector, ByteReader(link).U32LE()));
        }
        return chain;
    }

    std::optional<DirectoryEntry> ReadEntry(std::uint32_t index) {
        const Bytes record = ReadRecord(directory_, index, EntrySize);
        ByteReader in(record);
        DirectoryEntry entry;
        for (wchar_t unit; entry.name.size() < NameUnits && (unit = in.U16LE()) != 0;) entry.name += unit;
        in.SeekTo(LinksOffset);
        entry.left = in.U32LE();
        entry.right = in.U32LE();
        entry.child = in.U32LE();
        in.SeekTo(StartOffset);
        entry.start = in.U32LE();
        entry.size = in.U32LE();
        return in.Ok() ? std::optional(entry) : std::nullopt;
    }

    CStreamWrapper stream_;
    std::size_t sectorSize_ = 0;
    std::uint32_t smallStreamLimit_ = 0;
    Sectors tables_;
    Sectors directory_;
};

}  // namespace

bool IsSoundCompoundFile(CStreamWrapper file, std::wstring_view streamName) {
    CompoundFile compoundFile(file);
    return compoundFile.Open() && compoundFile.CheckRoot(streamName);
}

}  // namespace kvds
