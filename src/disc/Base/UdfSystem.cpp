/*
 * Recognises the file systems of a volume, then finds or lists files through its ISO 9660 or UDF
 * side. FindFile, ReadFileEntry and Enumerate each read the volume afresh through ReadVolume, and
 * do so inside FailIfDamaged, so that damage met on the way ends in an empty result. A UDF listing
 * runs from ListUdf through ListDirectory to ListFile, which reports to sink_ and, when extents
 * are wanted, fills allocationTable_. Enumerate resets that table at the start and judges it at
 * the end.
 */
#include "disc/Base/UdfSystem.h"

#include <limits>

#include "disc/Base/IsoVolume.h"
#include "disc/Base/UdfDirectory.h"
#include "disc/Base/VolumePath.h"

namespace kvds {
namespace {

// The volume recognition sequence (ECMA-167 2/9.1, ECMA-119 8.1).
constexpr std::uint32_t RecognitionSectors = 16;
constexpr std::uint8_t SetTerminatorType = 255;

// Byte 0 holds the descriptor's type, so the identifier begins at byte 1.
bool Announces(const Sector& descriptor, std::string_view identifier) {
    return HasSignature(descriptor, identifier, 1);
}

bool AnnouncesUdf(const Sector& descriptor) {
    return Announces(descriptor, "NSR02") || Announces(descriptor, "NSR03");
}

// Needs both a BEA01 and an NSR descriptor, which lie in different sectors, so the two findings
// are kept from one sector to the next. The search starts at 1 because the caller has already read
// the first sector, and TEA01 or an unreadable sector ends it.
bool HasUdfBridge(SectorSource& source, std::uint32_t recognitionStart) {
    bool extendedArea = false;
    bool udf = false;
    for (std::uint32_t i = 1; i < RecognitionSectors; ++i) {
        const std::optional<Sector> descriptor = source.ReadSector(recognitionStart + i);
        if (!descriptor || Announces(*descriptor, "TEA01")) break;
        extendedArea |= Announces(*descriptor, "BEA01");
        udf |= AnnouncesUdf(*descriptor);
        if (extendedArea && udf) return true;
    }
    return false;
}

bool HasSetTerminator(SectorSource& source, std::uint32_t recognitionStart) {
    for (std::uint32_t i = 1; i < RecognitionSectors; ++i) {
        const std::optional<Sector> descriptor = source.ReadSector(recognitionStart + i);
        if (!descriptor) break;
        // The identifier alone is not enough, since other ISO 9660 descriptors carry it too; type
        // 255 marks the terminator.
        if (Announces(*descriptor, "CD001") && descriptor->front() == SetTerminatorType) return true;
    }
    return false;
}

/// The block of the File Entry that a path leads to.
std::optional<std::uint32_t> FindIcb(UdfVolume& volume, const std::vector<std::string>& components) {
    // An empty path gives no value rather than the block of the root.
    if (components.empty()) return std::nullopt;

    std::uint32_t block = volume.RootBlock();
    for (const std::string& component : components) {
        UdfDirectory directory(volume, block);
        std::optional<UdfDirectory::Entry> entry = directory.Next();
        while (entry && !MatchesComponent(entry->name, component)) entry = directory.Next();
        if (!entry) return std::nullopt;
        // The block found becomes the directory in which the next component is sought.
        block = entry->icbBlock;
    }
    return block;
}

// Extent positions count from the start of the partition: position 50 in a partition at 300 is
// sector 350 of the disc. Only the first extent counts, while the size is that of the whole file.
FileLocation LocationOf(const UdfVolume& volume, const UdfFileEntry& file) {
    return {volume.PartitionStart() + file.FirstExtent().position, file.informationLength};
}

/// No value for a file so small that it lies inside its File Entry, since no sector begins with its data.
std::optional<FileLocation> LocateData(UdfVolume& volume, std::uint32_t icbBlock) {
    const std::optional<UdfFileEntry> file = volume.ReadEntry(icbBlock);
    if (!file) return std::nullopt;
    if (file->IsEmbedded()) {
        ReportBrokenInvariant("type_allocation_descriptor < 3", __LINE__, __FILE_NAME__);
        return std::nullopt;
    }
    return LocationOf(volume, *file);
}

}  // namespace

// ReadVolume sets iso alone for ISO 9660, both sides for a bridge and udf alone for plain UDF.
// Where location_.translate is set, iso stays empty whatever the type.
struct CUdfSystem::Volume {
    std::optional<IsoVolume> iso;
    std::optional<UdfVolume> udf;

    /// The ISO 9660 and UDF 1.02 bridge of DVD-Video, whose two sides describe the same unbroken files.
    bool IsDvdVideoBridge() const { return iso && udf && udf->Revision() <= UdfVolume::DvdVideoRevision; }
};

std::optional<VolumeType> CUdfSystem::RecognizeVolume() {
    const std::uint32_t start = location_.recognitionStart;
    const std::optional<Sector> first = source_.ReadSector(start);
    if (first && Announces(*first, "CD001")) {
        // The bridge is tested first, because its ISO 9660 side may have a set terminator as well
        // and would pass for plain ISO 9660.
        if (HasUdfBridge(source_, start)) return VolumeType::UdfBridge;
        if (HasSetTerminator(source_, start)) return VolumeType::Iso9660;
    } else if (first && Announces(*first, "BEA01")) {
        const std::optional<Sector> second = source_.ReadSector(start + 1);
        if (second && AnnouncesUdf(*second)) return VolumeType::Udf;
    }
    return std::nullopt;
}

// A disc with translated sectors counts as UDF even when its recognition sequence tells nothing.
std::optional<VolumeType> CUdfSystem::DetectType() {
    const std::optional<VolumeType> type = RecognizeVolume();
    return !type && location_.translate ? VolumeType::Udf : type;
}

CUdfSystem::Volume CUdfSystem::ReadVolume() {
    const std::optional<VolumeType> type = DetectType();
    RequireIntact(type.has_value());

    std::optional<Sector> primaryDescriptor;
    if (type != VolumeType::Udf && !location_.translate) {
        primaryDescriptor = source_.ReadSector(location_.recognitionStart);
        if (!primaryDescriptor) ReportBrokenInvariant("pdata", __LINE__, __FILE_NAME__);
        RequireIntact(primaryDescriptor.has_value());
    }

    Volume volume;
    // The UDF side must come first, since the bound for the ISO 9660 directories is taken from it.
    if (type != VolumeType::Iso9660) volume.udf.emplace(source_, location_);
    if (primaryDescriptor) {
        // On a bridge the path table's directories must end before the UDF file set: a file set at
        // sector 300 makes 299 the last. Without UDF there is no such bound.
        const std::uint32_t lastDirectorySector =
            volume.udf ? volume.udf->FileSetSector() - 1 : std::numeric_limits<std::uint32_t>::max();
        volume.iso.emplace(source_, *primaryDescriptor, lastDirectorySector);
    }
    return volume;
}

std::optional<FileLocation> CUdfSystem::FindFile(std::string_view path) {
    return FailIfDamaged([&]() -> std::optional<FileLocation> {
        const std::vector<std::string> components = SplitVolumePath(path);
        Volume volume = ReadVolume();
        // The ISO 9660 side is asked when it stands alone or when the bridge is that of DVD-Video.
        // On other bridges only UDF is searched. A file that the ISO 9660 side does not find is
        // still sought in UDF, if there is one.
        if (volume.iso && (!volume.udf || volume.IsDvdVideoBridge())) {
            // Damage to one side of a bridge leaves the other to try.
            if (const auto found = FailIfDamaged([&] { return volume.iso->FindFile(components); })) return found;
        }
        if (!volume.udf) return std::nullopt;

        const std::optional<std::uint32_t> icb = FindIcb(*volume.udf, components);
        return icb ? LocateData(*volume.udf, *icb) : std::nullopt;
    });
}

std::optional<RawFileEntry> CUdfSystem::ReadFileEntry(std::string_view path) {
    return FailIfDamaged([&]() -> std::optional<RawFileEntry> {
        Volume volume = ReadVolume();
        if (!volume.udf) return std::nullopt;

        const std::optional<std::uint32_t> icb = FindIcb(*volume.udf, SplitVolumePath(path));
        // The sector is handed over as read, without a check that it holds a File Entry. The
        // partition start goes with it, since the positions inside count from there.
        const std::optional<Sector> sector = icb ? volume.udf->ReadBlock(*icb) : std::nullopt;
        if (!sector) return std::nullopt;
        return RawFileEntry{*sector, volume.udf->PartitionStart()};
    });
}

bool CUdfSystem::Enumerate(ListingMode mode, bool* hasMap) {
    allocationTable_ = {};
    const std::uint32_t files = FailIfDamaged([&] {
        Volume volume = ReadVolume();
        if (volume.udf) return ListUdf(volume, mode);
        // Neither side is set when the type is ISO 9660 and location_.translate holds; the listing
        // is then empty.
        return volume.iso ? volume.iso->List(sink_) : 0;
    });
    // Damage in the middle of a listing also gives 0, after extents may have been added to the
    // table. The sink may by then have been told of files.
    if (files == 0) allocationTable_ = {};
    // The caller may pass null, and in Plain mode the flag keeps the value it had.
    if (hasMap && mode == ListingMode::WithExtents) *hasMap = allocationTable_.Count() > 0;
    return files > 0;
}

std::uint32_t CUdfSystem::ListUdf(Volume& volume, ListingMode mode) {
    DirectoryRecord root;
    root.start = volume.udf->RootBlock();
    const std::uint32_t files = ListDirectory(*volume.udf, root, mode);

    // As many table entries as files is taken to mean one extent for each file. Three files with
    // three entries count as unfragmented, three files with four do not.
    const bool unfragmented = files == allocationTable_.Count();
    if (unfragmented && (volume.IsDvdVideoBridge() || location_.translate)) allocationTable_ = {};
    return files;
}

// The children are gathered first, so that the directory's reader and its buffer are gone before
// the descent begins.
std::uint32_t CUdfSystem::ListDirectory(UdfVolume& volume, const DirectoryRecord& directory, ListingMode mode) {
    std::vector<DirectoryRecord> children;
    for (UdfDirectory entries(volume, directory.start); const auto entry = entries.Next();) {
        if (!IsListedName(entry->name)) continue;
        children.push_back(
            ChildRecord(directory, entry->name, entry->icbBlock, entry->icbLength, entry->characteristics));
    }
    // An empty root is not reported, and neither is any empty directory when extents are wanted.
    if (children.empty() && directory.level > 0 && mode == ListingMode::Plain) sink_.OnEmptyDirectory(directory);

    std::uint32_t files = 0;
    for (const DirectoryRecord& child : children) {
        if (child.IsDirectory()) {
            files += ListDirectory(volume, child, mode);
        } else if (ListFile(volume, child, mode)) {
            ++files;
        }
    }
    return files;
}

// The two modes differ for a file embedded in its File Entry: Plain neither reports nor counts it,
// while WithExtents does both.
bool CUdfSystem::ListFile(UdfVolume& volume, const DirectoryRecord& file, ListingMode mode) {
    if (mode == ListingMode::Plain) {
        const std::optional<FileLocation> data = LocateData(volume, file.start);
        // A file of 3000 bytes is reported with 4096.
        if (data) sink_.AddFile(file.name, data->start, SectorsFor(data->size) * SectorSize);
        return data.has_value();
    }

    const std::optional<UdfFileEntry> entry = volume.ReadEntry(file.start);
    if (!entry) return false;

    const FileLocation data = LocationOf(volume, *entry);
    // The file must be added before its extents, because AddExtent refers to the file added last.
    sink_.AddFile(file.name, data.start, data.size);
    for (const AllocationDescriptor& extent : volume.ReadExtents(*entry)) {
        allocationTable_.Append(volume.PartitionStart(), extent.position, extent.Sectors());
        sink_.AddExtent(volume.PartitionStart(), extent.position, extent.Sectors());
    }
    return true;
}

}  // namespace kvds
