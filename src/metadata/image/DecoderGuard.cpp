#include "metadata/image/DecoderGuard.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "foundation/streams/ReadBytes.h"
#include "metadata/image/JpegHead.h"

namespace kvds {
namespace {

using namespace std::string_view_literals;

/// A pixel takes up to eight bytes.
constexpr std::uint64_t MaxPixels = (std::uint64_t{1} << 28) - 1;
/// What any file may claim: a blank page compresses to next to nothing.
constexpr std::uint64_t FreePixels = 1 << 24;
/// For a header that gives no size to go by.
constexpr std::uint64_t Unbounded = UINT64_MAX;

/// GDI+ rounds deeper samples.
constexpr unsigned KeptSampleBits = 8;

constexpr std::string_view PngSignature = "\x89PNG\r\n\x1A\n";

/// Enough for the picture's size in every format that has it in a fixed place.
std::vector<std::uint8_t> ReadHeader(CStreamWrapper& image, std::uint64_t position) {
    return ReadBytesAt(image, position, 24);
}

std::uint64_t Area(std::uint64_t width, std::uint64_t height) {
    return width * height;
}

std::uint64_t PngPixels(ByteReader header) {
    header.Skip(PngSignature.size() + 8);  // the length and type of the first chunk
    return Area(header.U32BE(), header.U32BE());
}

std::uint64_t DibPixels(ByteReader header) {
    constexpr std::uint32_t CoreHeaderSize = 12;
    if (header.U32LE() == CoreHeaderSize) return Area(header.U16LE(), header.U16LE());
    const auto length = [&] { return std::abs(std::int64_t{static_cast<std::int32_t>(header.U32LE())}); };
    return Area(length(), length());
}

std::uint64_t MeasureJpeg(CStreamWrapper& image) {
    const auto head = ReadJpegHead(image);
    return head && head->reachesPicture ? head->pixels : Unbounded;
}

std::uint64_t MeasurePng(CStreamWrapper& image) {
    return PngPixels(ByteReader(ReadHeader(image, 0)));
}

std::uint64_t MeasureBitmap(CStreamWrapper& image) {
    constexpr std::size_t FileHeaderSize = 14;
    return DibPixels(ByteReader(ReadHeader(image, FileHeaderSize)));
}

std::uint64_t MeasureGif(CStreamWrapper& image) {
    const auto header = ReadHeader(image, 0);
    ByteReader in(header);
    in.Skip("GIF89a"sv.size());
    return Area(in.U16LE(), in.U16LE());
}

std::uint64_t MeasureIcon(CStreamWrapper& image) {
    constexpr std::size_t EntrySize = 16;
    const auto entries = ReadBytesAt(image, 6, ByteReader(ReadBytesAt(image, 4, 2)).U16LE() * EntrySize);
    std::uint64_t pixels = entries.empty() ? Unbounded : 0;
    for (ByteReader in(entries); !in.AtEnd();) {
        in.Skip(EntrySize - 4);
        const auto bytes = ReadHeader(image, in.U32LE());
        const ByteReader header(bytes);
        const bool isPng = ByteReader(header).Text(PngSignature.size()) == PngSignature;
        pixels = std::max(pixels, isPng ? PngPixels(header) : DibPixels(header));
    }
    return pixels;
}

std::uint32_t TiffNumberAt(CStreamWrapper& image, std::endian order, std::uint64_t position, std::size_t size) {
    const auto bytes = ReadBytesAt(image, position, size);
    ByteReader in(bytes);
    return size == 2 ? ReadTiffShort(in, order) : ReadTiffLong(in, order);
}

struct TiffEntry {
    ExifTag tag;
    /// The first number or, when the entry has no room for them all, their offset.
    std::uint32_t field;
    bool isOffset;
};

TiffEntry ParseTiffEntry(ByteReader in, std::endian order) {
    const ExifTag tag = ReadTiffShort(in, order);
    const bool isShort = ExifType{ReadTiffShort(in, order)} == ExifType::Short;
    const bool isOffset = ReadTiffLong(in, order) > (isShort ? 2 : 1);
    return {tag, isShort && !isOffset ? ReadTiffShort(in, order) : ReadTiffLong(in, order), isOffset};
}

/// Shows each page's directory in turn. False when the pages come to no end.
bool ForEachTiffPage(CStreamWrapper& image, std::endian order, const auto& visit) {
    // Directories that overlap would otherwise have a small file read thousands of times.
    constexpr std::size_t MaxEntries = 1 << 20;
    std::size_t entryCount = 0;
    std::set<std::uint64_t> seen;
    for (std::uint64_t directory = TiffNumberAt(image, order, 4, 4); directory != 0;) {
        const std::size_t count = TiffNumberAt(image, order, directory, 2);
        if (!seen.insert(directory).second || (entryCount += count) > MaxEntries) return false;

        const auto table = ReadBytesAt(image, directory + 2, count * TiffEntrySize);
        std::vector<TiffEntry> entries;
        for (ByteReader in(table); !in.AtEnd();) entries.push_back(ParseTiffEntry(in.Sub(TiffEntrySize), order));
        visit(entries);
        directory = TiffNumberAt(image, order, directory + 2 + count * TiffEntrySize, 4);
    }
    return true;
}

/// Counts a tile as a picture.
template <std::endian Order>
std::uint64_t MeasureTiff(CStreamWrapper& image) {
    constexpr ExifTag ImageWidth = 0x0100, ImageLength = 0x0101, TileWidth = 0x0142, TileLength = 0x0143;
    std::uint64_t pixels = 0;
    const bool ends = ForEachTiffPage(image, Order, [&](const std::vector<TiffEntry>& entries) {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        for (const auto& [tag, field, isOffset] : entries) {
            const std::uint32_t length = isOffset ? UINT32_MAX : field;
            if (tag == ImageWidth || tag == TileWidth) width = std::max(width, length);
            if (tag == ImageLength || tag == TileLength) height = std::max(height, length);
        }
        pixels = std::max(pixels, Area(width, height));
    });
    return ends ? pixels : Unbounded;
}

template <std::endian Order>
bool IsPlainTiff(CStreamWrapper& image) {
    constexpr ExifTag BitsPerSample = 0x0102;
    constexpr ExifTag SubDirectories = 0x014A, Layers = 0x935C, DigitalNegative = 0xC612, SensorSlices = 0xC640;
    const auto isPlainEntry = [&](const TiffEntry& entry) {
        switch (entry.tag) {
        case SubDirectories:
        case Layers:
        case DigitalNegative:
        case SensorSlices: return false;
        case BitsPerSample:
            return (entry.isOffset ? TiffNumberAt(image, Order, entry.field, 2) : entry.field) <= KeptSampleBits;
        default: return true;
        }
    };
    bool isPlain = true;
    const bool ends = ForEachTiffPage(image, Order, [&](const std::vector<TiffEntry>& entries) {
        isPlain = isPlain && std::ranges::all_of(entries, isPlainEntry);
    });
    return ends && isPlain;
}

bool IsPlainPng(CStreamWrapper& image) {
    constexpr std::size_t BitDepthOffset = 24;
    constexpr std::uint64_t ChunkFrameSize = 12;
    if (ByteReader(ReadBytesAt(image, BitDepthOffset, 1)).U8() > KeptSampleBits) return false;

    // An animation is announced before the picture data.
    for (std::uint64_t position = PngSignature.size();;) {
        const auto header = ReadBytesAt(image, position, 8);
        ByteReader in(header);
        position += ChunkFrameSize + in.U32BE();
        const std::string_view type = in.FourCC();
        if (!in.Ok() || type == "acTL") return false;
        if (type == "IDAT") return true;
    }
}

struct RasterFormat {
    std::string_view signature;
    /// The pixels of the largest picture in the file.
    std::uint64_t (*measure)(CStreamWrapper&);
    /// At the format's best compression.
    std::uint64_t pixelsPerByte;
    /// For a format that can hold more than GDI+ sees: whether this file does not.
    bool (*isPlain)(CStreamWrapper&) = nullptr;
};

constexpr RasterFormat Formats[] = {
    {"\xFF\xD8", MeasureJpeg, 512},
    {PngSignature, MeasurePng, 8256, IsPlainPng},
    {"BM", MeasureBitmap, 128},
    {"GIF8", MeasureGif, 4096},
    {"\0\0\1\0"sv, MeasureIcon, 128},
    {"II*\0"sv, MeasureTiff<std::endian::little>, 8256, IsPlainTiff<std::endian::little>},
    {"MM\0*"sv, MeasureTiff<std::endian::big>, 8256, IsPlainTiff<std::endian::big>},
};

const RasterFormat* FindFormat(CStreamWrapper& image) {
    const auto start = ReadBytesAt(image, 0, PngSignature.size());
    const auto* format = std::ranges::find_if(Formats, [&](const RasterFormat& candidate) {
        return ByteReader(start).Text(candidate.signature.size()) == candidate.signature;
    });
    return format != std::end(Formats) ? format : nullptr;
}

}  // namespace

bool IsSafeToDecode(CStreamWrapper image) {
    const RasterFormat* const format = FindFormat(image);
    if (!format) return true;

    const std::uint64_t pixels = format->measure(image);
    if (pixels <= FreePixels) return true;
    // A size that is not known comes out as the largest there is.
    return pixels <= MaxPixels && pixels / format->pixelsPerByte <= static_cast<std::uint64_t>(image.GetSize());
}

bool IsSafeToEncodeAnew(CStreamWrapper image) {
    const RasterFormat* const format = FindFormat(image);
    return IsSafeToDecode(image) && (!format || !format->isPlain || format->isPlain(image));
}

}  // namespace kvds
