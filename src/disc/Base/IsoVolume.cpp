/*
 * Finds files and lists directories on the ISO 9660 side of a volume. Both jobs start from the
 * path table: its records give the first sectors of directories, and the levels below are then
 * read from the directory sectors themselves. FindFile narrows the search one component at a time,
 * while List collects the children of a directory and descends into them. Directory sectors are
 * reached through WalkDirectory, which charges the sectors and entries to the one budget_ that the
 * object keeps across its operations.
 */
#include "disc/Base/IsoVolume.h"

#include <algorithm>

#include "disc/Base/Host.h"
#include "disc/Base/VolumePath.h"

namespace kvds {
namespace {

// Primary Volume Descriptor and path table (ECMA-119 8.4, 9.4).
constexpr std::size_t PathTableLocationAt = 140;
// One byte of name length, one that is skipped, four of start sector and two of parent number; the
// name follows.
constexpr std::size_t PathTableRecordHeaderSize = 8;
constexpr std::uint16_t RootDirectoryNumber = 1;

// Directory record (ECMA-119 9.1).
constexpr std::size_t ExtentAt = 2;
constexpr std::size_t DataLengthAt = 10;
constexpr std::size_t FlagsAt = 25;
constexpr std::size_t IdentifierLengthAt = 32;
// The explicit length is needed because a view made from the bare literal would stop at the zero
// and be empty.
constexpr std::string_view OwnEntryName{"\0", 1};

// The limits of a listing.
constexpr std::size_t MaxRootLevelRecords = 204;
constexpr std::uint64_t MaxChildren = 999;
constexpr std::uint64_t BytesPerChild = 48;
constexpr std::size_t MaxListedNameLength = 12;

// VIDEO_TS.IFO;1 becomes VIDEO_TS.IFO, whose twelve characters are just what the limit allows. An
// identifier no longer than the version suffix is not shortened.
std::string_view ListedName(std::string_view identifier) {
    constexpr std::string_view Version = ";1";
    if (identifier.size() > Version.size() && identifier.find(Version) != std::string_view::npos) {
        identifier.remove_suffix(Version.size());
    }
    return identifier.substr(0, MaxListedNameLength);
}

// The end sector is included: 100 to 102 makes 3 sectors, or 6144 bytes. An end one before the
// start gives 0.
std::uint64_t BytesOf(const DirectoryRecord& record) {
    return std::uint64_t{record.end - record.start + 1} * SectorSize;
}

// From sector 100, 2048 bytes end at 100 and 2049 bytes at 101. Zero bytes give the sector before
// the first, so a walk over that range reads nothing if the first sector is above 0.
std::uint32_t LastSector(std::uint32_t first, std::uint32_t bytes) {
    return first + static_cast<std::uint32_t>(SectorsFor(bytes)) - 1;
}

}  // namespace

// Only the path table's sector number is taken from the descriptor. The source is held by
// reference and must outlive the object.
IsoVolume::IsoVolume(SectorSource& source, const Sector& primaryDescriptor, std::uint32_t lastDirectorySector)
    : source_(source),
      pathTableSector_(FieldAt(primaryDescriptor, PathTableLocationAt).U32LE()),
      lastDirectorySector_(lastDirectorySector) {}

// An unreadable sector gives an empty table, so that FindFile finds nothing and List reports 0
// files.
std::vector<IsoVolume::PathTableRecord> IsoVolume::ReadPathTable() {
    const std::optional<Sector> sector = source_.ReadSector(pathTableSector_);
    if (!sector) return {};

    std::vector<PathTableRecord> records;
    ByteReader in(*sector);
    // Zeros after the last record read as records with empty names. Two in a row are taken for the
    // end, while a single one is skipped.
    for (int emptyInARow = 0; emptyInARow < 2 && in.Remaining() > PathTableRecordHeaderSize;) {
        const std::uint8_t nameLength = in.U8();
        in.Skip(1);
        PathTableRecord record;
        record.start = in.U32LE();
        record.parent = in.U16LE();
        record.name = ToUpperAnsi(in.Text(nameLength));
        // A name of odd length is followed by a padding byte: 5 characters make a record of 8 + 5
        // + 1 = 14 bytes.
        in.Skip(nameLength % 2);

        emptyInARow = nameLength == 0 ? emptyInARow + 1 : 0;
        if (!record.name.empty()) records.push_back(std::move(record));
    }
    return records;
}

std::vector<IsoVolume::Entry> IsoVolume::ParseDirectorySector(const Sector& sector) {
    std::vector<Entry> entries;
    // A record never crosses the end of a sector; zeros fill the rest.
    for (ByteReader in(sector); !in.AtEnd() && in.Rest().front() != 0;) {
        // The first byte of a record is the length of the whole record, itself included.
        const ByteSpan record = in.Bytes(in.Rest().front());
        ByteReader identifier = FieldAt(record, IdentifierLengthAt);
        entries.push_back({.name = ToUpperAnsi(identifier.Text(identifier.U8())),
                           .start = FieldAt(record, ExtentAt).U32LE(),
                           .size = FieldAt(record, DataLengthAt).U32LE(),
                           .flags = FieldAt(record, FlagsAt).U8()});
        // The identifier lies behind the other fields, so a record that holds all of it also holds
        // the start, size and flags read above.
        RequireIntact(identifier.Ok());
    }
    return entries;
}

template <class Visit>
bool IsoVolume::WalkDirectory(std::uint32_t first, std::uint32_t last, Visit visit) {
    // Without a UDF side the last sector may be the highest 32-bit number, which no number
    // exceeds. The comparison with the first sector then ends the loop once the count wraps to 0.
    for (std::uint32_t number = first; number >= first && number <= last; ++number) {
        budget_.CountDirectorySector(number);
        const std::optional<Sector> sector = source_.ReadSector(number);
        if (!sector) return false;

        const std::vector<Entry> entries = ParseDirectorySector(*sector);
        if (entries.empty()) break;

        // The path table gives no sizes, but a directory's entry for itself does.
        if (number == first && entries.front().name == OwnEntryName) {
            // The smaller bound wins, so the recorded size can shorten the walk but never extend
            // it. A directory of 4096 bytes at sector 300 ends at 301.
            last = std::min(last, LastSector(first, entries.front().size));
        }
        for (const Entry& entry : entries) {
            budget_.CountItem();
            if (!visit(entry)) return true;
        }
    }
    return true;
}

// The walk stops at the first match. A missing name and an unreadable sector both give no value.
std::optional<IsoVolume::Entry> IsoVolume::Search(std::uint32_t first, std::uint32_t last,
                                                  const std::string& component) {
    std::optional<Entry> found;
    WalkDirectory(first, last, [&](const Entry& entry) {
        if (MatchesComponent(entry.name, component)) found = entry;
        return !found;
    });
    return found;
}

std::optional<FileLocation> IsoVolume::FindFile(std::span<const std::string> components) {
    if (components.empty()) return std::nullopt;

    const std::vector<PathTableRecord> directories = ReadPathTable();
    // The comparison is exact and the table's names are upper-case, so the first component must be
    // upper-case too.
    const auto directory = std::ranges::find(directories, components.front(), &PathTableRecord::name);
    if (directory == directories.end()) return std::nullopt;

    FileLocation location{directory->start, SectorSize};
    std::uint32_t last = lastDirectorySector_;
    for (const std::string& component : components.subspan(1)) {
        const std::optional<Entry> entry = Search(location.start, last, component);
        if (!entry) return std::nullopt;
        location = {entry->start, entry->size};
        // From the second level on, the entry just found gives the size, which replaces the
        // general bound of the path table's directories.
        last = LastSector(entry->start, entry->size);
    }
    return location;
}

std::uint32_t IsoVolume::List(ListingSink& sink) {
    std::uint32_t files = 0;
    std::size_t directories = 0;
    for (const PathTableRecord& record : ReadPathTable()) {
        if (record.parent != RootDirectoryNumber || !IsListedName(record.name)) continue;
        // The count rises before the test, so 204 directories are listed and the next one ends the
        // listing.
        if (++directories > MaxRootLevelRecords) break;

        DirectoryRecord directory = ChildRecord({}, record.name, record.start, 0, DirectoryRecord::DirectoryFlag);
        // The path table gives no size, so the general bound stands in until WalkDirectory reads
        // the directory's entry for itself.
        directory.end = lastDirectorySector_;
        files += ListDirectory(directory, sink);
    }
    return files;
}

std::uint32_t IsoVolume::ListDirectory(const DirectoryRecord& directory, ListingSink& sink) {
    // One sector allows 2048 / 48 = 42 children; from 24 sectors on, the limit of 999 applies.
    const std::uint64_t capacity = std::min(MaxChildren, BytesOf(directory) / BytesPerChild);
    std::vector<DirectoryRecord> children;
    const bool readable = WalkDirectory(directory.start, directory.end, [&](const Entry& entry) {
        if (IsListedName(entry.name)) {
            children.push_back(ChildRecord(directory, ListedName(entry.name), entry.start, entry.size, entry.flags));
        }
        return children.size() < capacity;
    });
    if (children.empty()) sink.OnEmptyDirectory(directory);
    // A sector that cannot be read drops the children gathered before it, and nothing below this
    // directory is reported.
    if (!readable) return 0;

    std::uint32_t files = 0;
    for (const DirectoryRecord& child : children) {
        if (child.IsDirectory()) {
            files += ListDirectory(child, sink);
        } else {
            ++files;
            sink.AddFile(child.name, child.start, BytesOf(child));
        }
    }
    return files;
}

}  // namespace kvds
