#include "disc/Base/BDFTables.h"

#include "disc/Base/Host.h"

namespace kvds {
namespace {

using Record = std::vector<std::uint8_t>;

/// Ends a chain of blocks or records; in place of the first, it says that there is none.
constexpr std::uint16_t EndOfChain = 0xFFFF;
constexpr std::size_t MaxRecords = EndOfChain - 1;

// The table header.
constexpr std::size_t HeaderSize = 24;
constexpr std::size_t DirectoryTableAt = 10;
constexpr std::size_t ExtentTableAt = 12;
constexpr std::size_t ThirdTableAt = 14;
constexpr std::size_t FileNameTableAt = 16;
constexpr std::size_t ItemCountAt = 22;
constexpr std::size_t ItemSize = 4;

// Directory records.
enum class Kind : std::uint8_t { Free = 0, Directory = 1, File = 2 };
constexpr std::size_t DirectoryRecordSize = 32;
constexpr std::size_t NameAt = 0;
constexpr std::size_t ParentAt = 4;
constexpr std::size_t KindAt = 10;
constexpr std::size_t FirstExtentAt = 12;
constexpr std::uint16_t RootRecord = 1;
constexpr std::size_t MaxPathLength = 259;
constexpr std::size_t MaxDepth = MaxPathLength / 2;

// Extent records.
constexpr std::size_t ExtentRecordSize = 16;
constexpr std::size_t LastByteAt = 10;
constexpr std::size_t NextExtentAt = 14;

// File-name records.
constexpr std::size_t NameRecordSize = 32;
constexpr std::size_t NextNameAt = 0;
constexpr std::size_t NameLengthAt = 2;
constexpr std::size_t FirstNameBytesAt = 6;
constexpr std::size_t FurtherNameBytesAt = 2;
constexpr std::size_t MAX_BDAV_FILE_NAME_LENGTH = 260;

/// The longest name takes nine.
constexpr std::size_t MaxRecordsPerName = 16;

std::uint16_t NumberAt(const Record& record, std::size_t offset) {
    return FieldAt(record, offset).U16BE();
}

Kind KindOf(const Record& entry) {
    return Kind{entry[KindAt]};
}

const Record& Numbered(const std::vector<Record>& table, std::uint16_t number) {
    RequireIntact(number >= 1 && number <= table.size());
    return table[number - 1];
}

std::vector<std::uint16_t> FollowBlockChain(const std::vector<std::uint16_t>& chain, std::uint16_t first) {
    std::vector<std::uint16_t> blocks;
    for (std::uint16_t block = first; block != EndOfChain; block = chain[block]) {
        RequireIntact(block < chain.size() && blocks.size() < chain.size());
        blocks.push_back(block);
    }
    return blocks;
}

/// The records that follow a header of their own size, up to the first whose number at `endMarkAt` is 0.
std::vector<Record> ReadTable(CBDFSectorStream in, std::size_t recordSize, std::size_t endMarkAt) {
    in.Skip(recordSize);
    std::vector<Record> table;
    for (;;) {
        Record record = in.Read(recordSize);
        if (NumberAt(record, endMarkAt) == 0) return table;
        RequireIntact(table.size() < MaxRecords);
        table.push_back(std::move(record));
    }
}

/// Nothing in the third table is used, but a copy in which it cannot be read is not trusted.
void CheckThirdTable(CBDFSectorStream in) {
    constexpr std::size_t TableHeaderSize = 32;
    constexpr std::size_t RecordHeaderSize = 8;
    constexpr std::size_t DataLengthAt = 2;
    constexpr std::uint8_t InUse = 1;

    in.Skip(TableHeaderSize);
    for (std::size_t count = 0;; ++count) {
        const Record record = in.Read(RecordHeaderSize);
        if (record.front() != InUse) return;
        RequireIntact(count < MaxRecords);
        in.Skip(NumberAt(record, DataLengthAt));
    }
}

}  // namespace

BDFTables::BDFTables(SectorSource& disc, const Location& location) {
    CBDFSectorStream in(CBDFBlockMap(disc, location.base, location.headerBlocks));
    const Record header = in.Read(HeaderSize);
    in.Skip(NumberAt(header, ItemCountAt) * ItemSize);
    const std::vector<std::uint16_t> chain = in.ReadNumbers(location.chainLength);

    const auto open = [&](std::size_t table) {
        return CBDFSectorStream(CBDFBlockMap(disc, location.base, FollowBlockChain(chain, NumberAt(header, table))));
    };
    directory_ = ReadTable(open(DirectoryTableAt), DirectoryRecordSize, NameAt);
    for (const Record& entry : directory_) RequireIntact(KindOf(entry) <= Kind::File);
    extents_ = ReadTable(open(ExtentTableAt), ExtentRecordSize, NextExtentAt);
    CheckThirdTable(open(ThirdTableAt));
    fileNames_ = ReadTable(open(FileNameTableAt), NameRecordSize, NextNameAt);
}

std::vector<std::uint16_t> BDFTables::Files() const {
    std::vector<std::uint16_t> files;
    for (std::uint16_t number = RootRecord + 1; number <= directory_.size(); ++number) {
        const Record& entry = Numbered(directory_, number);
        if (KindOf(entry) == Kind::File && NumberAt(entry, FirstExtentAt) != EndOfChain) files.push_back(number);
    }
    return files;
}

std::string BDFTables::NameOf(const Record& entry) const {
    std::uint16_t number = NumberAt(entry, NameAt);
    const std::size_t length = NumberAt(Numbered(fileNames_, number), NameLengthAt);
    if (length >= MAX_BDAV_FILE_NAME_LENGTH) {
        ReportBrokenInvariant(
            "mFileNameTable.FileNameRecords[numFileNameRecord - 1].TheFirstFile.Length < MAX_BDAV_FILE_NAME_LENGTH",
            __LINE__, __FILE_NAME__);
        throw DamagedDisc{};
    }

    std::string name;
    for (std::size_t count = 0; number != EndOfChain; ++count) {
        RequireIntact(count < MaxRecordsPerName);
        const Record& record = Numbered(fileNames_, number);
        ByteReader in = FieldAt(record, count == 0 ? FirstNameBytesAt : FurtherNameBytesAt);
        const std::string_view piece = in.Text(in.Remaining());
        name += piece.substr(0, piece.find('\0'));
        number = NumberAt(record, NextNameAt);
    }
    return name.substr(0, length);
}

std::string BDFTables::PathOf(std::uint16_t file) const {
    std::string path;
    std::size_t depth = 0;
    for (std::uint16_t number = file; number != RootRecord;) {
        const Record& entry = Numbered(directory_, number);
        path.insert(0, KindOf(entry) == Kind::Directory ? NameOf(entry) + '\\' : NameOf(entry));
        RequireIntact(++depth <= MaxDepth && path.size() < MaxPathLength);
        number = NumberAt(entry, ParentAt);
    }
    if (KindOf(Numbered(directory_, RootRecord)) == Kind::Directory) path.insert(0, 1, '\\');
    return ToUpperAnsi(path);
}

BDFTables::FileData BDFTables::DataOf(std::uint16_t file, WorkBudget& budget) const {
    FileData data;
    std::uint32_t lastByte = 0;
    for (std::uint16_t number = NumberAt(Numbered(directory_, file), FirstExtentAt); number != EndOfChain;) {
        budget.CountItem();
        const Record& record = Numbered(extents_, number);
        ByteReader in(record);
        const std::uint32_t first = in.U32BE();
        const std::uint32_t last = in.U32BE();
        const std::uint32_t sectors = last - first + 1;
        RequireIntact(last >= first && sectors > 0 && data.extents.size() < extents_.size());

        data.extents.push_back({first, sectors});
        data.size += std::uint64_t{sectors} * SectorSize;
        lastByte = NumberAt(record, LastByteAt);
        number = NumberAt(record, NextExtentAt);
    }
    RequireIntact(!data.extents.empty() && lastByte < SectorSize);
    data.size -= SectorSize - 1 - lastByte;
    return data;
}

}  // namespace kvds
