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

/// The area of the largest page or tile of one directory.
std::uint64_t TiffPixels(ByteReader entries, std::endian order) {
    constexpr ExifTag ImageWidth = 0x0100, ImageLength = 0x0101, TileWidth = 0x0142, TileLength = 0x0143;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    while (!entries.AtEnd()) {
        ByteReader entry = entries.Sub(TiffEntrySize);
        const ExifTag tag = ReadTiffShort(entry, order);
        const bool isShort = ExifType{ReadTiffShort(entry, order)} == ExifType::Short;
        entry.Skip(4);  // count
        const std::uint32_t value = isShort ? ReadTiffShort(entry, order) : ReadTiffLong(entry, order);
        if (tag == ImageWidth || tag == TileWidth) width = std::max(width, value);
        if (tag == ImageLength || tag == TileLength) height = std::max(height, value);
    }
    return Area(width, height);
}

template <std::endian Order>
std::uint64_t MeasureTiff(CStreamWrapper& image) {
    const auto numberAt = [&](std::uint64_t position, std::size_t size) {
        const auto bytes = ReadBytesAt(image, position, size);
        ByteReader in(bytes);
        return size == 2 ? ReadTiffShort(in, Order) : ReadTiffLong(in, Order);
    };
    std::uint64_t pixels = 0;
    std::set<std::uint64_t> seen;
    for (std::uint64_t directory = numberAt(4, 4); directory != 0;) {
        if (!seen.insert(directory).second) return Unbounded;
        const std::size_t size = numberAt(directory, 2) * TiffEntrySize;
        pixels = std::max(pixels, TiffPixels(ByteReader(ReadBytesAt(image, directory + 2, size)), Order));
        directory = numberAt(directory + 2 + size, 4);
    }
    return pixels;
}

struct RasterFormat {
    std::string_view signature;
    /// The pixels of the largest picture in the file.
    std::uint64_t (*measure)(CStreamWrapper&);
    /// At the format's best compression.
    std::uint64_t pixelsPerByte;
};

constexpr RasterFormat Formats[] = {
    {"\xFF\xD8", MeasureJpeg, 512},
    {PngSignature, MeasurePng, 8256},
    {"BM", MeasureBitmap, 128},
    {"GIF8", MeasureGif, 4096},
    {"\0\0\1\0"sv, MeasureIcon, 128},
    {"II*\0"sv, MeasureTiff<std::endian::little>, 8256},
    {"MM\0*"sv, MeasureTiff<std::endian::big>, 8256},
};

}  // namespace

bool IsSafeToDecode(CStreamWrapper image) {
    const auto start = ReadBytesAt(image, 0, PngSignature.size());
    const auto* format = std::ranges::find_if(Formats, [&](const RasterFormat& candidate) {
        return ByteReader(start).Text(candidate.signature.size()) == candidate.signature;
    });
    if (format == std::end(Formats)) return true;

    const std::uint64_t pixels = format->measure(image);
    if (pixels <= FreePixels) return true;
    // A size that is not known comes out as the largest there is.
    return pixels <= MaxPixels && pixels / format->pixelsPerByte <= static_cast<std::uint64_t>(image.GetSize());
}

}  // namespace kvds
