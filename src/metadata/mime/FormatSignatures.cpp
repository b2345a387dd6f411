#include "metadata/mime/FormatSignatures.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "metadata/mime/Signature.h"

namespace kvds {
namespace {

using namespace std::string_view_literals;

constexpr std::wstring_view MpegAudioType = L"audio/mpeg";

constexpr MagicSignature MagicRows[] = {
    {"ICY 200 OK"sv, L"audio/mpeg"},
    {"[playlist]"sv, L"audio/x-scpls"},
    {"#EXTM3U"sv, L"audio/x-mpegurl"},
    {"ID3"sv, L"audio/mpeg"},
    {"ADIF"sv, L"audio/x-aac"},
    {"RIFF????AVI "sv, L"video/avi"},
    {"RIFF????CDDA"sv, L"audio/x-cda"},
    {"????\x12\xAF??????\x08\x03"sv, L"video/flc"},
    {"????\x11\xAF??????\x08\x03"sv, L"video/flc"},
    {"RIFF????WAVE"sv, L"audio/wav"},
    {"BM6"sv, L"image/bmp"},
    {"BM????\0\0"sv, L"image/bmp"},
    {"FORM????AIFF"sv, L"audio/aiff"},
    {".snd"sv, L"audio/basic"},
    {"TWIN"sv, L"audio/x-twinvq"},
    {"\xFF\xD8\xFF\xE0??JFIF"sv, L"image/jpeg"},
    {"\xFF\xD8\xFF\xE1??Exif"sv, L"image/jpeg"},
    {"GIF87a"sv, L"image/gif"},
    {"GIF89a"sv, L"image/gif"},
    {"II*\0"sv, L"image/tiff"},
    {"MM\0*"sv, L"image/tiff"},
    {"\x89PNG\r\n\x1A\n"sv, L"image/png"},
    {"MThd\0\0\0\x06"sv, L"audio/midi"},
    {"OggS"sv, L"application/ogg"},
    {"PK\x03\x04"sv, L"application/zip"},
    {"Rar!\x1A\x07\0"sv, L"application/rar"},
    {"{\\rtf1"sv, L"text/richtext"},
};

// What each format puts behind its signature, field by field, as far as it is fixed or bounded.

bool HasFlacHeader(ByteReader in) {
    constexpr std::uint8_t StreamInfo = 0;
    constexpr std::uint8_t LastBlockFlag = 0x80;
    constexpr std::uint32_t StreamInfoSize = 34;
    constexpr std::uint16_t MinBlockSize = 16;
    in.Skip(4);
    const bool isStreamInfo = (in.U8() & ~LastBlockFlag) == StreamInfo && in.U24BE() == StreamInfoSize;
    const std::uint16_t minBlock = in.U16BE();
    const std::uint16_t maxBlock = in.U16BE();
    in.Skip(6);                                          // the smallest and the largest frame
    const std::uint32_t samplingRate = in.U24BE() >> 4;  // 20 bits
    return in.Ok() && isStreamInfo && minBlock >= MinBlockSize && maxBlock >= minBlock && samplingRate > 0;
}

bool HasMonkeysAudioHeader(ByteReader in) {
    constexpr std::uint16_t FirstVersion = 3800;
    constexpr std::uint16_t FirstWithDescriptor = 3980;
    constexpr std::uint16_t LastVersion = 3990;
    constexpr std::uint32_t DescriptorSize = 52;
    constexpr std::uint32_t HeaderSize = 24;
    constexpr std::uint16_t CompressionStep = 1000;
    constexpr std::uint16_t MaxCompression = 5000;
    in.Skip(4);
    const std::uint16_t version = in.U16LE();
    if (version < FirstVersion || version > LastVersion) return false;
    if (version >= FirstWithDescriptor) {
        in.Skip(2);  // padding
        const std::uint32_t descriptorSize = in.U32LE();
        const std::uint32_t headerSize = in.U32LE();
        return in.Ok() && descriptorSize >= DescriptorSize && headerSize >= HeaderSize;
    }
    const std::uint16_t compression = in.U16LE();
    in.Skip(2);  // format flags
    const std::uint16_t channels = in.U16LE();
    const std::uint32_t samplingRate = in.U32LE();
    return in.Ok() && compression > 0 && compression <= MaxCompression && compression % CompressionStep == 0 &&
           channels > 0 && samplingRate > 0;
}

bool HasTtaHeader(ByteReader in) {
    constexpr std::uint16_t Pcm = 1;
    constexpr std::uint16_t Encrypted = 2;
    in.Skip(4);
    const std::uint16_t format = in.U16LE();
    const std::uint16_t channels = in.U16LE();
    const std::uint16_t bitsPerSample = in.U16LE();
    const std::uint32_t samplingRate = in.U32LE();
    return in.Ok() && (format == Pcm || format == Encrypted) && channels > 0 &&
           (bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24) && samplingRate > 0;
}

bool HasWavPackHeader(ByteReader in) {
    constexpr std::uint32_t MinBlockSize = 24;
    constexpr std::uint32_t MaxBlockSize = 1 << 20;
    constexpr std::uint16_t FirstVersion = 0x402;
    constexpr std::uint16_t LastVersion = 0x410;
    in.Skip(4);
    const std::uint32_t blockSize = in.U32LE();
    const std::uint16_t version = in.U16LE();
    return in.Ok() && blockSize >= MinBlockSize && blockSize <= MaxBlockSize && version >= FirstVersion &&
           version <= LastVersion;
}

/// Musepack's stream version 8 begins with its stream header packet.
bool HasMusepack8Header(ByteReader in) {
    in.Skip(4);
    return in.Text(2) == "SH";
}

/// Musepack's stream version 7, and 7.1, in the byte after the signature; the number of frames follows.
bool HasMusepack7Header(ByteReader in) {
    constexpr std::uint8_t Versions[] = {0x07, 0x17};
    in.Skip(3);
    const std::uint8_t version = in.U8();
    const std::uint32_t frames = in.U32LE();
    return in.Ok() && std::ranges::count(Versions, version) > 0 && frames > 0;
}

/// The forms that the sniffers know, and the form in which MP3 comes.
bool HasRiffHeader(ByteReader in) {
    constexpr std::string_view Forms[] = {"WAVE"sv, "AVI "sv, "CDDA"sv, "RMP3"sv};
    in.Skip(4);
    const std::uint32_t size = in.U32LE();
    const std::string_view form = in.FourCC();
    return in.Ok() && size >= form.size() && std::ranges::count(Forms, form) > 0;
}

bool HasAiffHeader(ByteReader in) {
    constexpr std::string_view Forms[] = {"AIFF"sv, "AIFC"sv};
    in.Skip(4);
    const std::uint32_t size = in.U32BE();
    const std::string_view form = in.FourCC();
    return in.Ok() && size >= form.size() && std::ranges::count(Forms, form) > 0;
}

bool HasCafHeader(ByteReader in) {
    constexpr std::uint16_t Version = 1;
    in.Skip(4);
    const std::uint16_t version = in.U16BE();
    const std::uint16_t flags = in.U16BE();
    return in.Ok() && version == Version && flags == 0;
}

bool HasFlvHeader(ByteReader in) {
    constexpr std::uint8_t Version = 1;
    constexpr std::uint8_t AudioAndVideo = 0x05;
    constexpr std::uint32_t HeaderSize = 9;
    in.Skip(3);
    const std::uint8_t version = in.U8();
    const std::uint8_t flags = in.U8();
    const std::uint32_t headerSize = in.U32BE();
    return in.Ok() && version == Version && (flags & ~AudioAndVideo) == 0 && headerSize == HeaderSize;
}

bool HasOggPageHeader(ByteReader in) {
    constexpr std::uint8_t Version = 0;
    constexpr std::uint8_t PageFlags = 0x07;  // continued, first, last
    in.Skip(4);
    const std::uint8_t version = in.U8();
    const std::uint8_t flags = in.U8();
    return in.Ok() && version == Version && (flags & ~PageFlags) == 0;
}

/// A number of EBML, whose length its first byte tells by its leading zeros. An element's id keeps that marker.
std::optional<std::uint64_t> ReadEbmlNumber(ByteReader& in, bool keepsMarker) {
    constexpr int MaxLength = 8;
    const std::uint8_t first = in.U8();
    const int length = std::countl_zero(first) + 1;
    if (!in.Ok() || length > MaxLength) return std::nullopt;
    std::uint64_t value = keepsMarker ? first : first & (0xFFu >> length);
    for (int i = 1; i < length; ++i) value = value << 8 | in.U8();
    return in.Ok() ? std::optional(value) : std::nullopt;
}

/// The EBML header holds the document type, as "matroska" or "webm", among its first elements.
bool HasEbmlHeader(ByteReader in) {
    constexpr std::uint64_t DocType = 0x4282;
    constexpr std::uint64_t MaxDocTypeSize = 16;
    in.Skip(4);
    const auto size = ReadEbmlNumber(in, false);
    if (!size) return false;
    ByteReader header = in.Sub(std::min<std::uint64_t>(*size, in.Remaining()));
    while (!header.AtEnd()) {
        const auto id = ReadEbmlNumber(header, true);
        const auto length = id ? ReadEbmlNumber(header, false) : std::nullopt;
        if (!length || *length > header.Remaining()) return false;
        const std::string_view value = header.Text(*length);
        if (*id == DocType) {
            return !value.empty() && *length <= MaxDocTypeSize && std::ranges::all_of(value, [](char letter) {
                return (letter >= 'a' && letter <= 'z') || (letter >= '0' && letter <= '9') || letter == '-';
            });
        }
    }
    return false;
}

/// The size of a file type box counts its header, the major brand, the minor version and four bytes a brand.
bool HasFileTypeBox(ByteReader in) {
    constexpr std::uint32_t MinSize = 16;
    constexpr std::uint32_t SizeLimit = 4096;
    constexpr std::uint32_t BrandSize = 4;
    const std::uint32_t size = in.U32BE();
    in.Skip(4);
    const std::string_view brand = in.FourCC();
    if (!in.Ok() || brand.front() == ' ') return false;
    const bool isBrand = std::ranges::all_of(brand, [](char letter) { return letter >= ' ' && letter <= '~'; });
    return size >= MinSize && size < SizeLimit && size % BrandSize == 0 && isBrand;
}

/// A signature long enough to be the header itself.
bool IsWhole(ByteReader) {
    return true;
}

struct OtherFormat {
    /// As BeginsWith takes it.
    std::string_view signature;
    /// Whether the bytes, which begin with the signature, go on as the format's header does.
    bool (*hasHeader)(ByteReader in);
};

/// Formats that may hold MPEG audio, or whose data passes for its frames: the formats that no reader here knows, and
/// the containers.
constexpr OtherFormat OtherFormats[] = {
    {"fLaC"sv, HasFlacHeader},
    {"MAC "sv, HasMonkeysAudioHeader},
    {"TTA1"sv, HasTtaHeader},
    {"wvpk"sv, HasWavPackHeader},
    {"MPCK"sv, HasMusepack8Header},
    {"MP+"sv, HasMusepack7Header},
    {"RIFF"sv, HasRiffHeader},
    {"FORM"sv, HasAiffHeader},
    {"caff"sv, HasCafHeader},
    {"FLV"sv, HasFlvHeader},
    {"OggS"sv, HasOggPageHeader},
    {"\x1A\x45\xDF\xA3"sv, HasEbmlHeader},  // Matroska's EBML header
    {"????ftyp"sv, HasFileTypeBox},
    {"\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv, IsWhole},  // ASF's header object
};

/// A disc image begins with a system area of 16 sectors, which is often all zeros, and its volume descriptors follow,
/// a sector each, with their names from their second byte on: those of ISO 9660, and UDF's.
constexpr std::uint64_t DiscSectorSize = 2048;
constexpr std::uint64_t FirstDescriptorName = 16 * DiscSectorSize + 1;
constexpr std::string_view DescriptorNames[] = {"CD001"sv, "BEA01"sv, "NSR02"sv, "NSR03"sv};

bool IsDescriptorNameAt(ByteSpan bytes, std::uint64_t offset) {
    const bool isNamePlace = offset >= FirstDescriptorName && (offset - FirstDescriptorName) % DiscSectorSize == 0;
    return isNamePlace &&
           std::ranges::any_of(DescriptorNames, [&](std::string_view name) { return BeginsWith(bytes, name); });
}

}  // namespace

std::span<const MagicSignature> GetMagicTable() {
    return MagicRows;
}

bool IsOtherFormatAt(ByteSpan bytes, const ContentPlace& place) {
    // Some programs put a tag in front of any file, an image as much as a song.
    if (IsDescriptorNameAt(bytes, place.position) || IsDescriptorNameAt(bytes, place.afterTags)) return true;
    const auto begins = [&](const OtherFormat& format) { return BeginsWith(bytes, format.signature); };
    if (place.beginsContent) {
        return std::ranges::any_of(OtherFormats, begins) || std::ranges::any_of(MagicRows, [&](const auto& row) {
                   return BeginsWith(bytes, row.pattern) && row.mimeType != MpegAudioType;
               });
    }
    // The other formats of the table of magic, pictures, archives and texts among them, hold no MPEG audio: their magic
    // amid the content is what is left of an older cover, or a download's junk.
    return std::ranges::any_of(
        OtherFormats, [&](const OtherFormat& format) { return begins(format) && format.hasHeader(ByteReader(bytes)); });
}

}  // namespace kvds
