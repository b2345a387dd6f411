/*
 * Finds the volume on the disc and turns its block numbers into sectors. The constructor goes from
 * the anchor through the descriptor sequence to the logical volume, whose partition maps may lead
 * to a metadata offset or a virtual allocation table. ReadBlock applies what was found, and file
 * entries, the file set and continued extent lists are read through it. The partition start and
 * the revision must be set before a map is loaded, since loading one already reads blocks.
 */
#include "disc/Base/UdfVolume.h"

#include <algorithm>
#include <set>

namespace kvds {
namespace {

using namespace std::string_view_literals;

// Anchor Volume Descriptor Pointer and Partition Descriptor (ECMA-167 3/10.2, 3/10.5).
constexpr std::size_t MainSequenceAt = 20;
constexpr std::size_t ReserveSequenceAt = 28;
constexpr std::size_t PartitionStartAt = 188;

/// Recorded sequences take 16 sectors.
constexpr std::uint32_t MaxSequenceSectors = 256;

// Logical Volume Descriptor (ECMA-167 3/10.6).
constexpr std::size_t DomainAt = 217;
constexpr std::size_t RevisionAt = 240;
constexpr std::size_t FileSetBlockAt = 252;
constexpr std::size_t MapCountAt = 268;
constexpr std::size_t MapsAt = 440;

// Partition maps (UDF 2.2.8, 2.2.10).
constexpr std::uint8_t IdentifiedMapType = 2;
constexpr std::size_t MapLengthAt = 1;
constexpr std::size_t MapIdentifierAt = 5;
constexpr std::size_t MetadataFileAt = 40;
constexpr std::uint32_t NoMetadataFile = 0xFFFFFFFF;
constexpr std::uint16_t FirstMetadataRevision = 0x0250;

// Virtual Allocation Table (UDF 2.2.11).
constexpr std::uint8_t VatFileType = 248;
constexpr std::size_t VatFixedHeaderSize = 152;

// File Set Descriptor and Allocation Extent Descriptor (ECMA-167 4/14.1, 4/14.5).
constexpr std::size_t RootBlockAt = 404;
constexpr std::size_t ContinuationLengthAt = 20;
constexpr std::size_t ContinuationDescriptorsAt = 24;

/// UDF allows one.
constexpr std::uint64_t MaxContinuationSectors = 16;

// Accepts a table whose stated header size is 152 plus its implementation use, and whose file is
// long enough for that header. The rest is entries of four bytes: a file of 1000 bytes without
// implementation use gives (1000 - 152) / 4 = 212. Up to three bytes left over are ignored.
std::optional<std::vector<std::uint32_t>> ParseVat(ByteSpan file) {
    ByteReader in(file);
    const std::uint16_t headerSize = in.U16LE();
    const std::uint16_t implementationUseSize = in.U16LE();
    in.SeekTo(headerSize);
    if (!in.Ok() || headerSize != VatFixedHeaderSize + implementationUseSize) return std::nullopt;

    std::vector<std::uint32_t> entries(in.Remaining() / sizeof(std::uint32_t));
    for (std::uint32_t& entry : entries) entry = in.U32LE();
    return entries;
}

/// The last descriptor, when it says where the list goes on.
std::optional<AllocationDescriptor> ContinuationOf(const std::vector<AllocationDescriptor>& descriptors) {
    using Kind = AllocationDescriptor::Kind;
    // The descriptor before the last must be a recorded one, so a list of a single descriptor ends
    // there whatever its kind.
    if (descriptors.size() < 2 || descriptors[descriptors.size() - 2].kind != Kind::Recorded) return std::nullopt;

    const AllocationDescriptor& last = descriptors.back();
    if (last.kind != Kind::Continuation || last.position == 0 || last.length == 0) return std::nullopt;
    return last;
}

}  // namespace

UdfVolume::UdfVolume(SectorSource& source, const VolumeLocation& location)
    : source_(source), translate_(location.translate) {
    // The anchor's own sector is taken as given. The addresses it holds go through ReadTranslated.
    const std::optional<Sector> anchor = source_.ReadSector(location.anchorSector);
    if (!anchor) ReportBrokenInvariant("panchor_volume_descriptor", __LINE__, __FILE_NAME__);
    RequireIntact(anchor && TagOf(*anchor) == UdfTag::AnchorVolumeDescriptorPointer);

    // The main sequence is searched up to the sector where the reserve one begins: with 32 and 48
    // in the anchor, sectors 32 to 47.
    ReadDescriptorSequence(FieldAt(*anchor, MainSequenceAt).U32LE(), FieldAt(*anchor, ReserveSequenceAt).U32LE());
}

// Stops as soon as both descriptors are in hand. Where one kind occurs twice before that, the
// later one counts.
void UdfVolume::ReadDescriptorSequence(std::uint32_t first, std::uint32_t end) {
    std::optional<Sector> partition;
    std::optional<Sector> logicalVolume;
    for (std::uint32_t sector = first; !partition || !logicalVolume; ++sector) {
        // Bounds the search on a disc without one of the two descriptors. An end at or before the
        // first sector fails at once.
        RequireIntact(sector < end && sector - first < MaxSequenceSectors);
        const std::optional<Sector> descriptor = ReadTranslated(sector);
        RequireIntact(descriptor.has_value());

        if (TagOf(*descriptor) == UdfTag::PartitionDescriptor) partition = descriptor;
        if (TagOf(*descriptor) == UdfTag::LogicalVolumeDescriptor) logicalVolume = descriptor;
    }
    // Must come before ReadLogicalVolume, whose maps are loaded through ReadBlock and so need the
    // partition start.
    partitionStart_ = FieldAt(*partition, PartitionStartAt).U32LE();
    ReadLogicalVolume(*logicalVolume);
}

void UdfVolume::ReadLogicalVolume(const Sector& descriptor) {
    revision_ = FieldAt(descriptor, RevisionAt).U16LE();
    fileSetBlock_ = FieldAt(descriptor, FileSetBlockAt).U32LE();
    // Without this domain the maps are not looked at. The offset stays 0 and the table empty, so
    // blocks count straight from the partition start.
    if (!HasSignature(descriptor, "*OSTA UDF Compliant", DomainAt)) return;

    ByteReader maps = FieldAt(descriptor, MapsAt);
    for (std::uint32_t left = FieldAt(descriptor, MapCountAt).U32LE(); left > 0; --left) {
        const ByteSpan map = maps.Bytes(FieldAt(maps.Rest(), MapLengthAt).U8());
        // A map of length 0 would not move the reader on, and the loop would go round as often as
        // the recorded count says.
        if (map.empty()) return;
        if (map.front() != IdentifiedMapType) continue;

        if (HasSignature(map, "*UDF Metadata Partition", MapIdentifierAt)) {
            // The first map that loads ends the search; one that does not leaves the chance to the
            // next.
            if (LoadMetadataOffset(FieldAt(map, MetadataFileAt).U32LE())) return;
        } else if (HasSignature(map, "*UDF Virtual Partition\0"sv, MapIdentifierAt)) {
            if (LoadVat()) return;
        }
    }
}

bool UdfVolume::LoadMetadataOffset(std::uint32_t metadataFileBlock) {
    if (metadataFileBlock == NoMetadataFile) return false;
    // The offset is still 0 here, so this block counts from the partition start. With a partition
    // at 288 and a first extent at block 32, block 0 is afterwards read from sector 288 + 32 =
    // 320.
    const std::optional<UdfFileEntry> file = ReadEntry(metadataFileBlock);
    if (file) metadataOffset_ = file->FirstExtent().position;
    return file.has_value();
}

/// The table's File Entry is the last sector written, in the last track that has one.
std::optional<UdfFileEntry> UdfVolume::FindVatEntry() {
    const std::optional<SessionInfo> session = source_.GetSessionInfo();
    if (!session) return std::nullopt;

    // At least 1 in either case, because the unsigned countdown below would wrap round past 0 and
    // not end.
    const std::uint32_t firstTrack = session->sessions > 0 ? 1 : std::max(session->firstTrack, 1u);
    for (std::uint32_t number = std::min(session->lastTrack, MaxTrackNumber); number >= firstTrack; --number) {
        const std::optional<TrackInfo> track = source_.GetTrackInfo(number);
        if (!track || !track->usable) continue;

        const std::optional<Sector> sector = source_.ReadSector(track->start + track->length - 1);
        if (!sector) continue;

        // A track may end in any data at all, so what does not parse here is no sign of damage.
        std::optional<UdfFileEntry> entry = FailIfDamaged([&] { return ParseFileEntry(*sector); });
        if (entry && entry->fileType == VatFileType) return entry;
    }
    return std::nullopt;
}

// Leaves the table empty and returns false when there is no entry, its block cannot be read or its
// content does not parse.
bool UdfVolume::LoadVat() {
    const std::optional<UdfFileEntry> file = FindVatEntry();
    if (!file) return false;

    std::optional<std::vector<std::uint32_t>> entries;
    if (file->IsEmbedded()) {
        entries = ParseVat(file->embeddedData);
    } else if (const std::optional<Sector> sector = ReadBlock(file->FirstExtent().position)) {
        const auto length = std::min<std::uint64_t>(file->informationLength, SectorSize);
        entries = ParseVat(ByteReader(*sector).Bytes(length));
    }
    if (entries) vat_ = std::move(*entries);
    return entries.has_value();
}

std::optional<Sector> UdfVolume::ReadTranslated(std::uint32_t sector) {
    return source_.ReadSector(translate_ ? source_.TranslateSector(sector) : sector);
}

// From revision 2.50 on blocks are shifted by the metadata offset, and before that looked up in
// the virtual allocation table. A block past the end of the table stays as it is: with the entries
// {5, 9}, block 1 becomes 9 and block 40 remains 40. The partition start is added last.
std::optional<Sector> UdfVolume::ReadBlock(std::uint32_t block) {
    if (revision_ >= FirstMetadataRevision) {
        block += metadataOffset_;
    } else if (block < vat_.size()) {
        block = vat_[block];
    }
    return ReadTranslated(partitionStart_ + block);
}

std::optional<UdfFileEntry> UdfVolume::ReadEntry(std::uint32_t block) {
    const std::optional<Sector> sector = ReadBlock(block);
    return sector ? ParseFileEntry(*sector) : std::nullopt;
}

std::uint32_t UdfVolume::RootBlock() {
    const std::optional<Sector> fileSet = ReadBlock(fileSetBlock_);
    RequireIntact(fileSet && TagOf(*fileSet) == UdfTag::FileSetDescriptor);
    return FieldAt(*fileSet, RootBlockAt).U32LE();
}

// Follows the list from one continuation to the next. Two recorded extents and a continuation to
// block 700 give those two, then the extents listed at block 700, until a list ends without a
// continuation.
std::vector<AllocationDescriptor> UdfVolume::ReadExtents(const UdfFileEntry& file) {
    std::vector<AllocationDescriptor> extents;
    std::set<std::uint32_t> continuationsSeen;
    for (std::vector<AllocationDescriptor> descriptors = file.descriptors;;) {
        for (const AllocationDescriptor& descriptor : descriptors) {
            budget_.CountItem();
            // The first descriptor that is not data ends this list; a continuation is such an end
            // and is looked up separately below.
            if (!descriptor.IsData()) break;
            extents.push_back(descriptor);
        }
        const std::optional<AllocationDescriptor> continuation = ContinuationOf(descriptors);
        if (!continuation) return extents;

        // A position met for the second time means that the chain runs in a circle, which would
        // otherwise go on until the work budget stops it.
        RequireIntact(continuationsSeen.insert(continuation->position).second);
        descriptors = ReadContinuation(*continuation, file.allocationType);
    }
}

// The continuation is parsed with the allocation type of the file, as it records none of its own.
std::vector<AllocationDescriptor> UdfVolume::ReadContinuation(const AllocationDescriptor& extent, AllocationType type) {
    RequireIntact(extent.Sectors() <= MaxContinuationSectors);
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < extent.Sectors(); ++i) {
        budget_.CountItem();
        const std::optional<Sector> sector = ReadBlock(extent.position + i);
        RequireIntact(sector.has_value());
        bytes.insert(bytes.end(), sector->begin(), sector->end());
    }
    RequireIntact(TagOf(bytes) == UdfTag::AllocationExtentDescriptor);

    ByteReader in = FieldAt(bytes, ContinuationDescriptorsAt);
    // The recorded length is cut to what was read. One sector of 2048 bytes leaves room for 2024
    // after the 24 bytes of header.
    const std::size_t length = std::min<std::size_t>(FieldAt(bytes, ContinuationLengthAt).U32LE(), in.Remaining());
    return ParseAllocationDescriptors(in.Bytes(length), type);
}

}  // namespace kvds
