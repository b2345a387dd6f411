#include "metadata/image/ExifBlock.h"

#include <algorithm>

namespace kvds {
namespace {

constexpr std::string_view LittleEndianMark{"II*\0", 4};
constexpr std::string_view BigEndianMark{"MM\0*", 4};
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t FieldSize = 4;
constexpr ExifTag ExifDirectoryTag = 0x8769;

/// Stands before a directory that we appended. Nothing points at it, so other programs pass over it.
constexpr std::string_view AppendixMark = "KVDS";

constexpr std::uint64_t SizeOf(ExifType type) {
    switch (type) {
    case ExifType::Ascii: return 1;
    case ExifType::Short: return 2;
    case ExifType::Rational:
    case ExifType::SignedRational: return 8;
    }
    return 0;
}

/// A count, the entries, and the offset of the next directory.
constexpr std::size_t DirectorySize(std::size_t entryCount) {
    return 2 + entryCount * TiffEntrySize + 4;
}

class TiffWriter {
public:
    explicit TiffWriter(std::endian order) : order_(order) {}

    void Short(std::size_t value) { Number(value, 2); }
    void Long(std::size_t value) { Number(value, 4); }
    void Append(const auto& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    /// Directories and values begin at even offsets.
    void Align() { bytes.resize(bytes.size() + bytes.size() % 2); }

    std::vector<std::uint8_t> bytes;

private:
    void Number(std::size_t value, unsigned width) {
        for (unsigned i = 0; i < width; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> 8 * (order_ == std::endian::big ? width - 1 - i : i)));
        }
    }

    const std::endian order_;
};

}  // namespace

std::optional<ExifValue> DecodeExifValue(ExifType type, ByteSpan bytes, std::endian order) {
    ByteReader in(bytes);
    const auto signedLong = [&] { return static_cast<std::int32_t>(ReadTiffLong(in, order)); };
    std::optional<ExifValue> value;
    switch (type) {
    case ExifType::Ascii: value = std::string(bytes.begin(), std::ranges::find(bytes, 0)); break;
    case ExifType::Short: value = ReadTiffShort(in, order); break;
    case ExifType::Rational: value = ExifRational{ReadTiffLong(in, order), ReadTiffLong(in, order)}; break;
    case ExifType::SignedRational: value = ExifSignedRational{signedLong(), signedLong()}; break;
    }
    if (!in.Ok()) value.reset();
    return value;
}

ExifBlock::ExifBlock() : bytes_(BigEndianMark.begin(), BigEndianMark.end()) {
    bytes_.resize(HeaderSize);
}

std::optional<ExifBlock> ExifBlock::Parse(std::vector<std::uint8_t> bytes) {
    ExifBlock block;
    block.bytes_ = std::move(bytes);
    ByteReader header(block.bytes_);
    const std::string_view mark = header.Text(BigEndianMark.size());
    if (mark != BigEndianMark && mark != LittleEndianMark) return std::nullopt;
    block.order_ = mark == BigEndianMark ? std::endian::big : std::endian::little;

    auto first = block.ReadDirectory(ReadTiffLong(header, block.order_));
    if (!first) return std::nullopt;
    block.first_ = std::move(*first);

    const auto pointer = std::ranges::find(block.first_.entries, ExifDirectoryTag, &Entry::tag);
    if (pointer != block.first_.entries.end()) block.exif_ = block.ReadDirectory(pointer->field).value_or(Directory{});
    return block;
}

std::optional<ExifValue> ExifBlock::Find(ExifTag tag) const {
    const auto value = Find(first_, tag);
    return value ? value : Find(exif_, tag);
}

std::vector<std::uint8_t> ExifBlock::Edited(std::span<const ExifEdit> edits) const {
    const auto appended = FindAppendedDirectory();
    Directory directory = appended.value_or(first_);
    auto& entries = directory.entries;
    for (const auto& [tag, text] : edits) {
        std::erase_if(entries, [tag = tag](const Entry& entry) { return entry.tag == tag; });
        if (!text) continue;
        const auto successor = std::ranges::find_if(entries, [tag = tag](const Entry& e) { return e.tag > tag; });
        entries.insert(successor,
                       {tag, ExifType::Ascii, static_cast<std::uint32_t>(text->size() + 1), 0, *text + '\0'});
    }
    return Compose(appended ? appended->offset - AppendixMark.size() : bytes_.size(), directory);
}

std::optional<ExifBlock::Directory> ExifBlock::ReadDirectory(std::uint32_t offset) const {
    ByteReader in(bytes_);
    in.SeekTo(offset);
    ByteReader table = in.Sub(ReadTiffShort(in, order_) * TiffEntrySize);
    if (offset < HeaderSize || !table.Ok()) return std::nullopt;

    Directory directory{offset, {}, ReadTiffLong(in, order_)};
    while (!table.AtEnd()) {
        directory.entries.push_back({ReadTiffShort(table, order_), ExifType{ReadTiffShort(table, order_)},
                                     ReadTiffLong(table, order_), ReadTiffLong(table, order_), std::nullopt});
    }
    return directory;
}

std::optional<ExifValue> ExifBlock::Find(const Directory& directory, ExifTag tag) const {
    const auto entry = std::ranges::find(directory.entries, tag, &Entry::tag);
    if (entry == directory.entries.end()) return std::nullopt;

    const std::uint64_t size = entry->count * SizeOf(entry->type);
    const std::size_t entryEnd = directory.offset + 2 + (entry - directory.entries.begin() + 1) * TiffEntrySize;
    ByteReader in(bytes_);
    in.SeekTo(size <= FieldSize ? entryEnd - FieldSize : entry->field);
    const ByteSpan value = in.Bytes(size);
    return in.Ok() ? DecodeExifValue(entry->type, value, order_) : std::nullopt;
}

/// The first directory with its texts attached, if the end of the block is still exactly as Compose left it.
std::optional<ExifBlock::Directory> ExifBlock::FindAppendedDirectory() const {
    if (first_.offset < HeaderSize + AppendixMark.size()) return std::nullopt;
    Directory directory = first_;
    ByteReader texts(bytes_);
    texts.SeekTo(directory.offset + DirectorySize(directory.entries.size()));
    for (Entry& entry : directory.entries) {
        if (entry.type != ExifType::Ascii || entry.count <= FieldSize || entry.field != texts.Position()) continue;
        entry.attached = texts.Text(entry.count);
        texts.Skip(entry.count % 2);
    }
    if (!texts.Ok() || Compose(directory.offset - AppendixMark.size(), directory) != bytes_) return std::nullopt;
    return directory;
}

std::vector<std::uint8_t> ExifBlock::Compose(std::size_t keptBytes, const Directory& directory) const {
    const std::size_t offset = keptBytes + keptBytes % 2 + AppendixMark.size();
    TiffWriter block(order_);
    block.Append(order_ == std::endian::big ? BigEndianMark : LittleEndianMark);
    block.Long(offset);
    block.Append(ByteSpan(bytes_).first(keptBytes).subspan(HeaderSize));
    block.Align();
    block.Append(AppendixMark);

    TiffWriter texts(order_);
    block.Short(directory.entries.size());
    for (const Entry& entry : directory.entries) {
        block.Short(entry.tag);
        block.Short(static_cast<std::uint16_t>(entry.type));
        block.Long(entry.count);
        if (!entry.attached) {
            block.Long(entry.field);
        } else if (entry.count <= FieldSize) {
            block.Append(*entry.attached + std::string(FieldSize - entry.count, '\0'));
        } else {
            block.Long(offset + DirectorySize(directory.entries.size()) + texts.bytes.size());
            texts.Append(*entry.attached);
            texts.Align();
        }
    }
    block.Long(directory.next);
    block.Append(texts.bytes);
    return std::move(block.bytes);
}

}  // namespace kvds
