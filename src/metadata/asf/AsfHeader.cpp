#include "metadata/asf/AsfHeader.h"

#include <algorithm>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/StreamWrapper.h"
#include "metadata/text/TextBuffers.h"

namespace kvds {
namespace {

constexpr GUID HeaderId{0x75B22630, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C}};
constexpr GUID FilePropertiesId{0x8CABDCA1, 0xA947, 0x11CF, {0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65}};
constexpr GUID StreamPropertiesId{0xB7DC0791, 0xA9B7, 0x11CF, {0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65}};
constexpr GUID DescriptionId{0x75B22633, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C}};
constexpr GUID ExtendedDescriptionId{0xD2D0A440, 0xE307, 0x11D2, {0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50}};
constexpr GUID HeaderExtensionId{0x5FBF03B5, 0xA92E, 0x11CF, {0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65}};
constexpr GUID MetadataLibraryId{0x44231C94, 0x9498, 0x49D1, {0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54}};

// Sizes of whole objects, or of their beginnings, which include the id and the size.
constexpr std::uint64_t ObjectHeaderSize = 24;
constexpr std::uint64_t HeaderFixedSize = 30;
constexpr std::uint64_t ExtensionFixedSize = 46;
constexpr std::uint64_t MaxPropertiesSize = 0x100000;
constexpr std::uint64_t MaxAttributesSize = 0x7FFFFFFF;

enum class AttributeType : std::uint16_t { String, Bytes, Boolean, Dword, Qword, Word, Guid };

GUID ReadGuid(ByteReader& in) {
    GUID guid{in.U32LE(), in.U16LE(), in.U16LE(), {}};
    std::ranges::copy(in.Bytes(sizeof guid.Data4), guid.Data4);
    return guid;
}

/// UTF-16, up to its terminator if it has one.
std::wstring ToText(ByteReader in) {
    std::wstring text;
    while (const wchar_t unit = in.U16LE()) text += unit;
    return text;
}

std::wstring FormatValue(AttributeType type, ByteReader& in) {
    switch (type) {
    case AttributeType::Word: return std::to_wstring(in.U16LE());
    case AttributeType::Dword: return std::to_wstring(static_cast<std::int32_t>(in.U32LE()));
    case AttributeType::Qword: return std::to_wstring(static_cast<std::int64_t>(in.U64LE()));
    case AttributeType::Guid: return L'{' + GuidToWideString(ReadGuid(in)) + L'}';
    default: return ToText(in);
    }
}

/// The two objects that hold attributes differ in the width of a Boolean.
std::optional<std::wstring> ParseValue(AttributeType type, AttributeType booleanType, ByteReader in) {
    if (type == AttributeType::Bytes || type > AttributeType::Guid) return std::nullopt;
    std::wstring text = FormatValue(type == AttributeType::Boolean ? booleanType : type, in);
    return in.Ok() ? std::optional(std::move(text)) : std::nullopt;
}

AsfAttribute ParseContentDescriptor(ByteReader& in) {
    const ByteReader name = in.Sub(in.U16LE());
    const AttributeType type{in.U16LE()};
    const ByteReader value = in.Sub(in.U16LE());
    return {ToText(name), ParseValue(type, AttributeType::Dword, value)};
}

AsfAttribute ParseDescriptionRecord(ByteReader& in) {
    in.Skip(2 + 2);  // language, stream number
    const std::uint16_t nameSize = in.U16LE();
    const AttributeType type{in.U16LE()};
    const std::uint32_t valueSize = in.U32LE();
    const ByteReader name = in.Sub(nameSize);
    return {ToText(name), ParseValue(type, AttributeType::Word, in.Sub(valueSize))};
}

/// A record that reaches past the object's end ends the list, and is no failure.
bool ParseAttributes(ByteReader in, AsfAttribute (*parseRecord)(ByteReader&), std::vector<AsfAttribute>& attributes) {
    const std::size_t count = in.U16LE();
    if (!in.Ok()) return false;
    attributes.clear();
    while (attributes.size() < count) {
        AsfAttribute attribute = parseRecord(in);
        if (!in.Ok()) break;
        attributes.push_back(std::move(attribute));
    }
    return true;
}

// These are given an object without its id and size, and answer false when that is too short.

bool ParseExtendedDescription(ByteReader in, AsfHeader& header) {
    return ParseAttributes(in, ParseContentDescriptor, header.extendedDescription);
}

bool ParseMetadataLibrary(ByteReader in, AsfHeader& header) {
    return ParseAttributes(in, ParseDescriptionRecord, header.metadataLibrary);
}

bool ParseFileProperties(ByteReader in, AsfHeader& header) {
    AsfFileProperties file;
    in.Skip(16);  // file id
    file.fileSize = in.U64LE();
    in.Skip(8 + 8);  // creation date, packet count
    file.playDuration = in.U64LE();
    file.sendDuration = in.U64LE();
    file.preroll = in.U64LE();
    in.Skip(4 + 4 + 4);  // flags, least and greatest packet size
    file.maxBitRate = in.U32LE();
    if (in.Ok()) header.file = file;
    return in.Ok();
}

bool ParseStreamProperties(ByteReader in, AsfHeader& header) {
    constexpr int StreamNumberMask = 0x7F;
    const GUID type = ReadGuid(in);
    in.Skip(16 + 8 + 4 + 4);  // error correction type, time offset, lengths of the two blocks of data
    const int number = in.U16LE() & StreamNumberMask;
    in.Skip(4);
    if (in.Ok()) header.streams[number] = {type, {in.Rest().begin(), in.Rest().end()}};
    return in.Ok();
}

bool ParseDescription(ByteReader in, AsfHeader& header) {
    AsfContentDescription texts;
    ByteReader sizes = in.Sub(2 * texts.size());
    for (std::wstring& text : texts) text = ToText(in.Sub(sizes.U16LE()));
    if (in.Ok()) header.description = std::move(texts);
    return in.Ok();
}

struct ObjectKind {
    GUID id;
    std::uint64_t maxSize;
    bool (*parse)(ByteReader, AsfHeader&);
};

constexpr ObjectKind HeaderObjects[] = {
    {FilePropertiesId, MaxPropertiesSize, ParseFileProperties},
    {StreamPropertiesId, MaxPropertiesSize, ParseStreamProperties},
    {DescriptionId, MaxAttributesSize, ParseDescription},
    {ExtendedDescriptionId, MaxAttributesSize, ParseExtendedDescription},
};
constexpr ObjectKind MetadataLibrary{MetadataLibraryId, MaxAttributesSize, ParseMetadataLibrary};

struct Object {
    GUID id;
    std::uint64_t start;
    std::uint64_t size;

    std::uint64_t End() const { return start + size; }
};

/// Walks the objects of one header. Each step moves forward, so every walk ends with the data at the latest.
class HeaderWalk {
public:
    HeaderWalk(IStream* stream, AsfHeader& header) : stream_(stream), header_(header) {}

    HRESULT Run() {
        constexpr std::uint8_t ValidReserved2 = 0x02;
        Object object;
        RETURN_IF_FAILED(Enter(0, object));
        if (object.id != HeaderId || object.size < HeaderFixedSize) return E_FAIL;
        ByteReader in;
        RETURN_IF_FAILED(Load(HeaderFixedSize - ObjectHeaderSize, in));
        std::uint32_t objectsLeft = in.U32LE();
        in.Skip(1);
        if (in.U8() != ValidReserved2) return E_FAIL;

        for (std::uint64_t next = HeaderFixedSize; objectsLeft-- > 0; next = object.End()) {
            RETURN_IF_FAILED(Enter(next, object));
            RETURN_IF_FAILED(Visit(object));
            if (object.size < ObjectHeaderSize) break;
        }
        return S_OK;
    }

private:
    HRESULT Visit(const Object& object) {
        if (object.id == HeaderExtensionId) return WalkExtension(object);
        const auto kind = std::ranges::find(HeaderObjects, object.id, &ObjectKind::id);
        return kind != std::end(HeaderObjects) ? Parse(object, *kind) : S_OK;
    }

    HRESULT WalkExtension(const Object& extension) {
        ByteReader in;
        RETURN_IF_FAILED(Load(ExtensionFixedSize - ObjectHeaderSize, in));
        in.Skip(16 + 2);  // reserved
        const std::uint32_t dataSize = in.U32LE();
        if (extension.size < ExtensionFixedSize || (dataSize > 0 && dataSize < ObjectHeaderSize)) return E_FAIL;

        // Kept within the extension, so that a file of many extensions is not read once for each.
        const std::uint64_t first = extension.start + ExtensionFixedSize;
        const std::uint64_t end = std::min(first + dataSize, extension.End());
        Object object;
        for (std::uint64_t next = first; next + ObjectHeaderSize <= end; next = object.End()) {
            RETURN_IF_FAILED(Enter(next, object));
            if (object.size < ObjectHeaderSize || object.End() > extension.End()) break;
            if (object.id == MetadataLibrary.id) RETURN_IF_FAILED(Parse(object, MetadataLibrary));
        }
        return S_OK;
    }

    /// Reads the id and size of the object that starts there.
    HRESULT Enter(std::uint64_t start, Object& object) {
        if (!stream_.SeekTo(start)) return stream_.GetLastResult();
        ByteReader in;
        RETURN_IF_FAILED(Load(ObjectHeaderSize, in));
        object = {ReadGuid(in), start, in.U64LE()};
        return object.size <= INT64_MAX - start ? S_OK : E_FAIL;
    }

    HRESULT Parse(const Object& object, const ObjectKind& kind) {
        if (object.size < ObjectHeaderSize || object.size > kind.maxSize) return E_FAIL;
        ByteReader in;
        RETURN_IF_FAILED(Load(static_cast<std::size_t>(object.size - ObjectHeaderSize), in));
        return kind.parse(in, header_) ? S_OK : E_FAIL;
    }

    /// Gives the next bytes, which last until the next call. The buffer grows only as they arrive, since the count
    /// comes from the file and the stream's size may be unknown.
    HRESULT Load(std::size_t count, ByteReader& in) {
        constexpr std::size_t PieceSize = 64 * 1024;
        for (buffer_.clear(); buffer_.size() < count;) {
            const std::size_t loaded = buffer_.size();
            const auto piece = static_cast<ULONG>(std::min(count - loaded, PieceSize));
            buffer_.resize(loaded + piece);
            RETURN_IF_FAILED(ReadStreamFully(stream_.Get(), buffer_.data() + loaded, piece));
        }
        in = ByteReader(buffer_);
        return S_OK;
    }

    CStreamWrapper stream_;
    AsfHeader& header_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace

HRESULT ReadAsfHeader(IStream* stream, AsfHeader& header) {
    return HeaderWalk(stream, header).Run();
}

}  // namespace kvds
