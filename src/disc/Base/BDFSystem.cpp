#include "disc/Base/BDFSystem.h"

#include "disc/Base/BDFTables.h"
#include "disc/Base/Host.h"

namespace kvds {
namespace {

// Every record begins with the signature, a version and its type.
constexpr std::size_t VersionAt = 4;
constexpr std::size_t RecordTypeAt = 5;
constexpr std::uint8_t KnownVersion = 1;
constexpr std::uint8_t AnchorRecordType = 15;
constexpr std::uint8_t VolumeRecordType = 16;
constexpr std::uint8_t LastRecordType = 23;

// Anchors lie at one of two places near the start of the disc, or of two near its end.
constexpr std::uint32_t FirstAnchorSector = 512;
constexpr std::uint32_t SecondAnchorSector = 17920;
constexpr std::uint32_t ThirdAnchorFromEnd = 35328;
constexpr std::uint32_t FourthAnchorFromEnd = 17920;

// Anchor records, one a block, and after them the groups of volume records, one a block.
constexpr std::uint32_t AnchorRecordCount = 32;
constexpr std::size_t SequenceNumberAt = 8;
constexpr std::size_t GroupIndexAt = 12;
constexpr std::size_t GroupCountAt = 16;
constexpr std::size_t CopiesPerGroupAt = 18;

// Volume records.
constexpr std::size_t VolumeRecordSize = 32;
constexpr std::size_t GenerationAt = 16;
constexpr std::size_t BasesAt = 20;
constexpr std::uint16_t MaxChainLength = 65520;

struct VolumeRecord {
    BDFTables::Location main;
    BDFTables::Location reserve;
};

/// 0 for what is no record of this file system.
std::uint8_t RecordType(ByteSpan record) {
    return HasSignature(record, "BDFS") && record[VersionAt] == KnownVersion ? record[RecordTypeAt] : 0;
}

Sector GetSector(SectorSource& source, std::uint32_t number) {
    const std::optional<Sector> sector = source.ReadSector(number);
    RequireIntact(sector.has_value());
    return *sector;
}

bool IsAnchorPlace(SectorSource& source, std::uint32_t number) {
    const std::uint8_t type = RecordType(GetSector(source, number));
    return type >= AnchorRecordType && type <= LastRecordType;
}

Sector ReadNewestAnchorRecord(SectorSource& source, std::uint32_t anchorSector) {
    Sector newest{};
    const auto sequenceNumber = [](const Sector& record) { return FieldAt(record, SequenceNumberAt).U32BE(); };
    for (std::uint32_t i = 0; i < AnchorRecordCount; ++i) {
        const Sector record = GetSector(source, anchorSector + i * CBDFBlockMap::SectorsPerBlock);
        if (RecordType(record) != AnchorRecordType) break;
        if (sequenceNumber(record) > sequenceNumber(newest)) newest = record;
    }
    RequireIntact(sequenceNumber(newest) > 0);
    return newest;
}

/// The sector of the volume record that the newest anchor record names.
std::uint32_t LocateVolumeRecord(SectorSource& source, std::uint32_t anchorSector) {
    const Sector anchor = ReadNewestAnchorRecord(source, anchorSector);
    const std::uint16_t group = FieldAt(anchor, GroupIndexAt).U16BE();
    RequireIntact(group < FieldAt(anchor, GroupCountAt).U16BE() && FieldAt(anchor, CopiesPerGroupAt).U16BE() > 0);
    return anchorSector + (AnchorRecordCount + group) * CBDFBlockMap::SectorsPerBlock;
}

VolumeRecord ReadVolumeRecord(CBDFSectorStream in) {
    const std::vector<std::uint8_t> fixedPart = in.Read(VolumeRecordSize);
    RequireIntact(RecordType(fixedPart) == VolumeRecordType && FieldAt(fixedPart, GenerationAt).U16BE() > 0);

    VolumeRecord record;
    ByteReader fields = FieldAt(fixedPart, BasesAt);
    record.main.base = fields.U32BE();
    record.reserve.base = fields.U32BE();
    record.main.chainLength = record.reserve.chainLength = fields.U16BE();
    RequireIntact(record.main.chainLength <= MaxChainLength);

    const std::uint16_t mapLength = fields.U16BE();
    record.main.headerBlocks = in.ReadNumbers(mapLength);
    record.reserve.headerBlocks = in.ReadNumbers(mapLength);
    return record;
}

}  // namespace

std::optional<std::uint32_t> CBDFSystem::ProbeAnchor() {
    return FailIfDamaged([&]() -> std::optional<std::uint32_t> {
        for (const std::uint32_t sector : {FirstAnchorSector, SecondAnchorSector}) {
            if (IsAnchorPlace(source_, sector)) return sector;
        }
        const std::uint32_t capacity = source_.GetCapacity().value_or(0);
        if (capacity < ThirdAnchorFromEnd) return std::nullopt;

        for (const std::uint32_t sector : {capacity - ThirdAnchorFromEnd, capacity - FourthAnchorFromEnd}) {
            if (IsAnchorPlace(source_, sector)) return sector;
        }
        return std::nullopt;
    });
}

BDFTables CBDFSystem::LoadTables() {
    const std::optional<std::uint32_t> anchorSector = ProbeAnchor();
    RequireIntact(anchorSector.has_value());

    const VolumeRecord volume = ReadVolumeRecord({source_, LocateVolumeRecord(source_, *anchorSector)});
    try {
        return BDFTables(source_, volume.main);
    } catch (const DamagedDisc&) {
        return BDFTables(source_, volume.reserve);
    }
}

std::optional<FileLocation> CBDFSystem::FindFile(std::string_view path) {
    return FailIfDamaged([&]() -> std::optional<FileLocation> {
        const std::string wanted = (path.starts_with('\\') ? "" : "\\") + ToUpperAnsi(path);
        const BDFTables tables = LoadTables();
        for (const std::uint16_t file : tables.Files()) {
            if (tables.PathOf(file) != wanted) continue;
            WorkBudget budget;
            const BDFTables::FileData data = tables.DataOf(file, budget);
            return FileLocation{data.extents.front().first, data.size};
        }
        return std::nullopt;
    });
}

bool CBDFSystem::Enumerate(ListingMode mode, bool* hasMap) {
    if (hasMap) *hasMap = true;
    return FailIfDamaged([&] {
        const BDFTables tables = LoadTables();
        const std::vector<std::uint16_t> files = tables.Files();
        WorkBudget budget;
        for (const std::uint16_t file : files) {
            const BDFTables::FileData data = tables.DataOf(file, budget);
            sink_.AddFile(tables.PathOf(file), data.extents.front().first, data.size);
            if (mode != ListingMode::WithExtents) continue;
            for (const SectorRun& extent : data.extents) sink_.AddExtent(0, extent.first, extent.count);
        }
        return !files.empty();
    });
}

}  // namespace kvds
