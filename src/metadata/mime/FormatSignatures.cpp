#include "metadata/mime/FormatSignatures.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "metadata/mime/Signature.h"

namespace kvds {
namespace {

using namespace std::string_view_literals;

constexpr std::wstring_view MpegAudioType = L"audio/mpeg";

// What each format puts behind its signature, field by field, as far as it is fixed or bounded.

bool HasFlacHeader(ByteReader in, std::uint64_t) {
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

bool HasMonkeysAudioHeader(ByteReader in, std::uint64_t) {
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

bool HasTtaHeader(ByteReader in, std::uint64_t) {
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

bool HasWavPackHeader(ByteReader in, std::uint64_t) {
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
bool HasMusepack8Header(ByteReader in, std::uint64_t) {
    in.Skip(4);
    return in.Text(2) == "SH";
}

/// Musepack's stream version 7, and 7.1, in the byte after the signature; the number of frames follows.
bool HasMusepack7Header(ByteReader in, std::uint64_t) {
    constexpr std::uint8_t Versions[] = {0x07, 0x17};
    in.Skip(3);
    const std::uint8_t version = in.U8();
    const std::uint32_t frames = in.U32LE();
    return in.Ok() && std::ranges::count(Versions, version) > 0 && frames > 0;
}

/// The forms that the sniffers know, the sectors of a Video CD's MPEG among them, and the form in which MP3 comes.
bool HasRiffHeader(ByteReader in, std::uint64_t) {
    constexpr std::string_view Forms[] = {"WAVE"sv, "AVI "sv, "CDDA"sv, "CDXA"sv, "RMP3"sv};
    in.Skip(4);
    const std::uint32_t size = in.U32LE();
    const std::string_view form = in.FourCC();
    return in.Ok() && size >= form.size() && std::ranges::count(Forms, form) > 0;
}

bool HasAiffHeader(ByteReader in, std::uint64_t) {
    constexpr std::string_view Forms[] = {"AIFF"sv, "AIFC"sv};
    in.Skip(4);
    const std::uint32_t size = in.U32BE();
    const std::string_view form = in.FourCC();
    return in.Ok() && size >= form.size() && std::ranges::count(Forms, form) > 0;
}

bool HasCafHeader(ByteReader in, std::uint64_t) {
    constexpr std::uint16_t Version = 1;
    in.Skip(4);
    const std::uint16_t version = in.U16BE();
    const std::uint16_t flags = in.U16BE();
    return in.Ok() && version == Version && flags == 0;
}

bool HasFlvHeader(ByteReader in, std::uint64_t) {
    constexpr std::uint8_t Version = 1;
    constexpr std::uint8_t AudioAndVideo = 0x05;
    constexpr std::uint32_t HeaderSize = 9;
    in.Skip(3);
    const std::uint8_t version = in.U8();
    const std::uint8_t flags = in.U8();
    const std::uint32_t headerSize = in.U32BE();
    return in.Ok() && version == Version && (flags & ~AudioAndVideo) == 0 && headerSize == HeaderSize;
}

bool HasOggPageHeader(ByteReader in, std::uint64_t) {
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
bool HasEbmlHeader(ByteReader in, std::uint64_t) {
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
bool HasFileTypeBox(ByteReader in, std::uint64_t) {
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
bool IsWhole(ByteReader, std::uint64_t) {
    return true;
}

/// Wave64 names its chunks by GUIDs whose first four bytes spell RIFF's names: the file's own, then its form.
bool HasWave64Header(ByteReader in, std::uint64_t) {
    constexpr std::string_view WaveGuid = "wave\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A"sv;
    in.Skip(16 + 8);  // the GUID of the file, and its size
    return BeginsWith(in.Rest(), WaveGuid);
}

/// A pack header of an MPEG program stream, with the marker bits of MPEG-1's or MPEG-2's layout (ISO/IEC 11172-1 and
/// 13818-1), and a multiplex rate, which is never 0.
bool HasPackHeader(ByteReader in, std::uint64_t) {
    in.Skip(4);
    const ByteSpan pack = in.Bytes(9);
    if (!in.Ok()) return false;
    const auto isSet = [&](std::size_t byte, std::uint8_t bits) { return (pack[byte] & bits) == bits; };
    if ((pack[0] & 0xF0) == 0x20) {  // '0010', then the clock reference and the mux rate, each with its markers
        const std::uint32_t muxRate = (pack[5] & 0x7Fu) << 15 | pack[6] << 7 | pack[7] >> 1;
        return isSet(0, 0x01) && isSet(2, 0x01) && isSet(4, 0x01) && isSet(5, 0x80) && isSet(7, 0x01) && muxRate > 0;
    }
    if ((pack[0] & 0xC0) == 0x40) {  // '01', then the clock reference, its extension and the mux rate
        const std::uint32_t muxRate = pack[6] << 14 | pack[7] << 6 | pack[8] >> 2;
        return isSet(0, 0x04) && isSet(2, 0x04) && isSet(4, 0x04) && isSet(5, 0x01) && isSet(8, 0x03) && muxRate > 0;
    }
    return false;
}

/// Packets of a transport stream, each beginning with its sync byte: 188 bytes long, or 192 with the time stamp that
/// Blu-ray discs and camcorders put in front of each. A packet is sound without a transport error and with an
/// adaptation field control other than the reserved 00.
bool HasTransportPackets(ByteReader in, std::uint64_t) {
    constexpr std::uint8_t SyncByte = 0x47;
    constexpr std::uint8_t TransportError = 0x80;
    constexpr std::uint8_t AdaptationFieldControl = 0x30;
    constexpr int MinPackets = 3;
    const ByteSpan bytes = in.Rest();
    const auto isPacketAt = [&](std::size_t at) {
        return at + 4 <= bytes.size() && bytes[at] == SyncByte && (bytes[at + 1] & TransportError) == 0 &&
               (bytes[at + 3] & AdaptationFieldControl) != 0;
    };
    return std::ranges::any_of(std::initializer_list<std::size_t>{188, 192}, [&](std::size_t packetSize) {
        for (int packet = 0; packet < MinPackets; ++packet) {
            if (!isPacketAt(packet * packetSize)) return false;
        }
        return true;
    });
}

/// The bits of the bytes, the most significant first, from bit `at` on; zeros beyond the end.
std::uint32_t BitsAt(ByteSpan bytes, std::size_t at, unsigned count) {
    std::uint32_t bits = 0;
    for (std::size_t bit = at; bit < at + count; ++bit) {
        const std::size_t byte = bit / 8;
        bits = bits << 1 | (byte < bytes.size() ? bytes[byte] >> (7 - bit % 8) & 1u : 0u);
    }
    return bits;
}

/// SWF: a version, and the length of the whole file, which a writer that does not seek back leaves at a guess. Behind
/// the header of "FWS" follow the frame's rectangle, whose first five bits tell the width of its four fields and whose
/// left and top edges are always 0, the frame rate and count, and the first tag, of a type that the format defines.
/// Behind that of "CWS" follows a zlib stream, and of "ZWS" an LZMA one.
bool HasSwfHeader(ByteReader in, std::uint64_t room) {
    constexpr std::uint8_t MaxVersion = 60;
    constexpr std::uint32_t MinLength = 13;  // the header, the smallest frame rectangle, the frame rate and count
    constexpr unsigned FieldWidthBits = 5;
    constexpr unsigned TagCodeShift = 6;
    constexpr unsigned MaxTagCode = 99;
    constexpr std::uint8_t Deflate = 8;
    constexpr std::uint8_t MaxDeflateWindow = 7;
    constexpr std::uint32_t LzmaHeaderSize = 17;
    constexpr std::uint8_t MaxLzmaProperties = 9 * 5 * 5;
    const char kind = static_cast<char>(in.U8());
    in.Skip(2);
    const std::uint8_t version = in.U8();
    const std::uint32_t length = in.U32LE();
    if (!in.Ok() || version == 0 || version > MaxVersion || length < MinLength) return false;
    if (kind == 'F') {
        const ByteSpan frame = in.Rest();
        const unsigned width = BitsAt(frame, 0, FieldWidthBits);
        const auto field = [&](unsigned index) { return BitsAt(frame, FieldWidthBits + index * width, width); };
        in.Skip((FieldWidthBits + 4 * width + 7) / 8 + 4);  // the rectangle, the frame rate and the frame count
        const unsigned tagCode = in.U16LE() >> TagCodeShift;
        return in.Ok() && width > 0 && field(0) == 0 && field(1) > 0 && field(2) == 0 && field(3) > 0 &&
               tagCode <= MaxTagCode;
    }
    if (kind == 'C') {
        const std::uint8_t method = in.U8();
        const std::uint8_t flags = in.U8();
        return in.Ok() && (method & 0x0F) == Deflate && method >> 4 <= MaxDeflateWindow &&
               (method << 8 | flags) % 31 == 0;
    }
    const std::uint32_t compressed = in.U32LE();
    const std::uint8_t properties = in.U8();
    return in.Ok() && properties < MaxLzmaProperties &&
           compressed <= room - std::min<std::uint64_t>(room, LzmaHeaderSize);
}

/// The atoms with which QuickTime movies that have no file type atom begin: the size must fit into the stream, and that
/// of an atom that only marks a place is fixed.
bool HasMovieAtom(ByteReader in, std::uint64_t room) {
    constexpr std::uint32_t HeaderSize = 8;
    constexpr std::uint32_t LargeSizeFollows = 1;
    constexpr std::uint64_t LargeHeaderSize = 16;
    constexpr std::uint32_t WideSize = 8;
    constexpr std::uint32_t PreviewSize = 20;
    std::uint64_t size = in.U32BE();
    const std::string_view type = in.FourCC();
    if (size == LargeSizeFollows) {
        size = in.U64BE();
        if (size < LargeHeaderSize) return false;
    }
    if (!in.Ok()) return false;
    if (type == "wide") return size == WideSize;
    if (type == "pnot") return size == PreviewSize;
    return size >= HeaderSize && size <= room;
}

/// A local file header of a ZIP archive (PKWARE's APPNOTE): the version needed to extract it, flags without the
/// reserved bits, a method of compression that is defined, and a name.
bool HasZipLocalHeader(ByteReader in, std::uint64_t room) {
    constexpr std::uint8_t MaxVersion = 63;
    constexpr std::uint16_t ReservedFlags = 0xD780;
    constexpr std::uint16_t Methods[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 14, 18, 19, 93, 94, 95, 96, 97, 98, 99};
    constexpr std::uint64_t HeaderSize = 30;
    in.Skip(4);
    const std::uint16_t version = in.U16LE();
    const std::uint16_t flags = in.U16LE();
    const std::uint16_t method = in.U16LE();
    in.Skip(16);  // time, date, checksum and sizes
    const std::uint16_t nameLength = in.U16LE();
    return in.Ok() && (version & 0xFF) <= MaxVersion && (flags & ReservedFlags) == 0 &&
           std::ranges::count(Methods, method) > 0 && nameLength > 0 && HeaderSize + nameLength <= room;
}

/// A volume descriptor of ISO 9660 (ECMA-119): boot record, primary, supplementary, partition or the set's terminator.
/// UDF's descriptors of the volume structure (ECMA-167) are all of type 0, and are matched whole.
bool HasIsoDescriptorType(ByteReader in, std::uint64_t) {
    constexpr std::uint8_t Types[] = {0, 1, 2, 3, 255};
    return std::ranges::count(Types, in.U8()) > 0 && in.Ok();
}

/// BMP: the file's size, four reserved bytes of zeros, where the pixels begin, and the size of a header that Windows
/// or OS/2 wrote.
bool HasBmpHeader(ByteReader in, std::uint64_t) {
    constexpr std::uint32_t FileHeaderSize = 14;
    constexpr std::uint32_t InfoSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
    in.Skip(2);
    const std::uint32_t size = in.U32LE();
    const std::uint32_t reserved = in.U32LE();
    const std::uint32_t pixels = in.U32LE();
    const std::uint32_t infoSize = in.U32LE();
    return in.Ok() && reserved == 0 && std::ranges::count(InfoSizes, infoSize) > 0 &&
           pixels >= FileHeaderSize + infoSize && size >= pixels;
}

/// TwinVQ: the version as eight digits, "97012000" and the like.
bool HasTwinVqHeader(ByteReader in, std::uint64_t) {
    constexpr std::size_t VersionSize = 8;
    in.Skip(4);
    const std::string_view version = in.Text(VersionSize);
    return in.Ok() && std::ranges::all_of(version, [](char digit) { return digit >= '0' && digit <= '9'; });
}

/// Sun and NeXT audio: the offset of the data, which follows a header of 24 bytes at least, and an encoding that the
/// format defines.
bool HasSunAudioHeader(ByteReader in, std::uint64_t) {
    constexpr std::uint32_t MinHeaderSize = 24;
    constexpr std::uint32_t LastEncoding = 27;  // A-law
    in.Skip(4);
    const std::uint32_t dataOffset = in.U32BE();
    in.Skip(4);  // the size of the data, all ones where it is not known
    const std::uint32_t encoding = in.U32BE();
    return in.Ok() && dataOffset >= MinHeaderSize && encoding >= 1 && encoding <= LastEncoding;
}

struct OtherFormat {
    /// As BeginsWith takes it.
    std::string_view signature;
    /// Whether the bytes, which begin with the signature, go on as the format's header does.
    HeaderCheck hasHeader;
};

/// Formats that may hold MPEG audio, or whose data passes for its frames: the formats that no reader here knows, the
/// containers, archives that may store a song as it is, and disc images.
constexpr OtherFormat OtherFormats[] = {
    {"fLaC"sv, HasFlacHeader},
    {"MAC "sv, HasMonkeysAudioHeader},
    {"TTA1"sv, HasTtaHeader},
    {"wvpk"sv, HasWavPackHeader},
    {"MPCK"sv, HasMusepack8Header},
    {"MP+"sv, HasMusepack7Header},
    {"RIFF"sv, HasRiffHeader},
    {"RF64\xFF\xFF\xFF\xFFWAVEds64"sv, IsWhole},  // RF64, whose sizes stand in its ds64 chunk
    {"BW64\xFF\xFF\xFF\xFFWAVEds64"sv, IsWhole},  // the same, as broadcasters name it
    {"riff\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00"sv, HasWave64Header},
    {"FORM"sv, HasAiffHeader},
    {"caff"sv, HasCafHeader},
    {"FLV"sv, HasFlvHeader},
    {"FWS"sv, HasSwfHeader},
    {"CWS"sv, HasSwfHeader},
    {"ZWS"sv, HasSwfHeader},
    {"OggS"sv, HasOggPageHeader},
    {"\x1A\x45\xDF\xA3"sv, HasEbmlHeader},  // Matroska's EBML header
    {"nut/multimedia container\0"sv, IsWhole},
    {"????ftyp"sv, HasFileTypeBox},
    {"????moov"sv, HasMovieAtom},
    {"????mdat"sv, HasMovieAtom},
    {"????wide"sv, HasMovieAtom},
    {"????free"sv, HasMovieAtom},
    {"????skip"sv, HasMovieAtom},
    {"????pnot"sv, HasMovieAtom},
    {"\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv, IsWhole},  // ASF's header object
    {"\0\0\x01\xBA"sv, HasPackHeader},
    {"\x47"sv, HasTransportPackets},
    {"PK\x03\x04"sv, HasZipLocalHeader},
    // A disc image begins with a system area of 16 sectors, which is often all zeros; its volume descriptors follow, a
    // sector each, each with its type, its name and version 1.
    {"?CD001\x01"sv, HasIsoDescriptorType},
    {"\0BEA01\x01"sv, IsWhole},
    {"\0NSR02\x01"sv, IsWhole},
    {"\0NSR03\x01"sv, IsWhole},
    {"\0TEA01\x01"sv, IsWhole},
};

constexpr MagicSignature MagicRows[] = {
    {"ICY 200 OK"sv, L"audio/mpeg"},
    {"[playlist]"sv, L"audio/x-scpls"},
    {"#EXTM3U"sv, L"audio/x-mpegurl"},
    {"ID3"sv, L"audio/mpeg"},
    {"ADIF"sv, L"audio/x-aac"},
    {"RIFF????AVI "sv, L"video/avi", HasRiffHeader},
    {"RIFF????CDDA"sv, L"audio/x-cda", HasRiffHeader},
    {"????\x12\xAF??????\x08\x03"sv, L"video/flc"},
    {"????\x11\xAF??????\x08\x03"sv, L"video/flc"},
    {"RIFF????WAVE"sv, L"audio/wav", HasRiffHeader},
    {"BM6"sv, L"image/bmp", HasBmpHeader},
    {"BM????\0\0"sv, L"image/bmp", HasBmpHeader},
    {"FORM????AIFF"sv, L"audio/aiff", HasAiffHeader},
    {".snd"sv, L"audio/basic", HasSunAudioHeader},
    {"TWIN"sv, L"audio/x-twinvq", HasTwinVqHeader},
    {"\xFF\xD8\xFF\xE0??JFIF"sv, L"image/jpeg"},
    {"\xFF\xD8\xFF\xE1??Exif"sv, L"image/jpeg"},
    {"GIF87a"sv, L"image/gif"},
    {"GIF89a"sv, L"image/gif"},
    {"II*\0"sv, L"image/tiff"},
    {"MM\0*"sv, L"image/tiff"},
    {"\x89PNG\r\n\x1A\n"sv, L"image/png"},
    {"MThd\0\0\0\x06"sv, L"audio/midi"},
    {"OggS"sv, L"application/ogg", HasOggPageHeader},
    {"PK\x03\x04"sv, L"application/zip", HasZipLocalHeader},
    {"Rar!\x1A\x07\0"sv, L"application/rar"},
    {"{\\rtf1"sv, L"text/richtext"},
};

}  // namespace

std::span<const MagicSignature> GetMagicTable() {
    return MagicRows;
}

bool IsOtherFormatAt(ByteSpan bytes, const ContentPlace& place) {
    const ByteReader in(bytes);
    const std::uint64_t room =
        place.streamSize > 0 ? place.streamSize - std::min(place.position, place.streamSize) : UINT64_MAX;
    if (std::ranges::any_of(OtherFormats, [&](const OtherFormat& format) {
            return BeginsWith(bytes, format.signature) && format.hasHeader(in, room);
        })) {
        return true;
    }
    // The other formats of the table of magic, pictures and texts among them, hold no MPEG audio: their magic amid the
    // content is what is left of an older cover, or a download's junk.
    return place.beginsContent && std::ranges::any_of(MagicRows, [&](const MagicSignature& row) {
               return row.mimeType != MpegAudioType && BeginsWith(bytes, row.pattern) &&
                      (!row.hasHeader || row.hasHeader(in, room));
           });
}

}  // namespace kvds
