/*
 * Checks serialized metadata in one pass, collects the values to be indexed, and writes the same
 * form. The input is a count of containers, each of them a count of properties, and a property is
 * a key, a kind and a value. ReadContainer hands plain values to ReadScalar and compound ones to
 * ReadCompound, but only the first container yields properties. Keys and the original URI remain
 * views into the input, whereas indexed texts are copied. The Append functions mirror the readers.
 */
#include "framework/indexstore/SerializedMetaData.h"

#include <bit>

#include "foundation/com/ComException.h"
#include "foundation/com/ValueTypes.h"
#include "foundation/properties/Keys.h"
#include "foundation/text/Text.h"
#include "framework/values/PropertyType.h"

namespace kvds::framework {
namespace {

using Values = std::vector<IndexedValue>;

constexpr std::uint32_t NoString = 0xFFFFFFFF;
// In bytes, with the terminator: 524288 at most.
constexpr std::uint32_t LongestString = 0x80000;

constexpr std::wstring_view DisplayNameKeys[] = {Key::Title.View(), Key::TitleOrFileName.View(), Key::FileName.View()};

void Require(bool isWellFormed) {
    if (!isWellFormed) ThrowIfFailed(E_INVALIDARG);
}

/// For the names of keys and types, which are ASCII.
bool IsNamed(std::string_view text, std::wstring_view name) {
    return std::ranges::equal(text, name);
}

std::string_view ReadString(ByteReader& in) {
    const std::uint32_t count = in.U32LE();
    if (count == NoString) return {};
    const std::string_view text = in.Text(count);
    Require(in.Ok() && count <= LongestString);
    // The count includes the terminator, so "a.mp3" arrives as 6 bytes and leaves 5; an earlier
    // NUL ends the text sooner. For a count of 0, size() - 1 wraps to the largest number and the
    // result is empty.
    return text.substr(0, std::min(text.find('\0'), text.size() - 1));
}

IndexedValue ReadScalar(ByteReader& in, std::uint32_t kind) {
    switch (kind) {
    // The step through a signed 32-bit number keeps the sign: FF FF FF FF is -1.
    case ValueKindLong: return {IndexedType::Long, std::int64_t{static_cast<std::int32_t>(in.U32LE())}};
    case ValueKindBoolean: return {IndexedType::Boolean, std::int64_t{in.U8() != 0}};
    case ValueKindInt64: return {IndexedType::Int64, static_cast<std::int64_t>(in.U64LE())};
    case ValueKindDouble: return {IndexedType::Double, std::bit_cast<double>(in.U64LE())};
    // Every kind not listed is refused here, which includes a list that stands outside a compound.
    default: Require(kind == ValueKindString); return {IndexedType::String, std::string(ReadString(in))};
    }
}

/// Collects the numbers and texts that a value consists of. The type, not the input, decides how deep that goes.
void ReadParts(ByteReader& in, const TypeInfo& type, Values& parts) {
    if (type.kind == ValueKindCompound) {
        // A compound states its type's name before its fields, also when it is nested in another.
        Require(IsNamed(ReadString(in), type.name));
        for (const FieldInfo& field : type.fields) ReadParts(in, field.type, parts);
    } else if (type.kind == ValueKindList) {
        Require(in.U32LE() == static_cast<std::uint32_t>(type.elementType->kind));
        // The check of Ok() stops a huge count in a short input from keeping the loop running.
        for (std::uint32_t count = in.U32LE(); count > 0 && in.Ok(); --count) ReadParts(in, *type.elementType, parts);
    } else {
        parts.push_back(ReadScalar(in, type.kind));
    }
}

Values ReadCompound(ByteReader& in) {
    // A copy reads the name, because ReadParts reads and checks it again from the start.
    ByteReader ahead = in;
    const TypeInfo* const type = FindType(WidenBytes(ReadString(ahead)));
    Require(type && type->kind == ValueKindCompound);
    Values parts;
    ReadParts(in, *type, parts);

    // Works only for parts that hold an integer; std::get throws for others.
    const auto number = [&](std::size_t index) {
        return static_cast<long>(std::get<std::int64_t>(parts[index].content));
    };
    if (type->name == ValueType::DateTime) return {{IndexedType::DateTime, parts.front().content}};
    if (type->name == ValueType::Dimension) return {{IndexedType::Dimension, PackPair(number(0), number(1))}};
    if (type->name == ValueType::LongPair) return {{IndexedType::LongPair, PackPair(number(0), number(1))}};
    // Empties the parts at even positions, which ReadContainer then leaves out: of parts 0 to 3
    // only 1 and 3 can remain.
    if (type->name == ValueType::MultiLangString) {
        for (std::size_t language = 0; language < parts.size(); language += 2) parts[language].content = "";
    }
    return parts;
}

// Writes the low 32 bits, lowest byte first: 258 becomes 02 01 00 00.
void AppendNumber(Bytes& out, std::size_t number) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(number >> shift));
}

void AppendString(Bytes& out, std::string_view text) {
    // Counts the NUL as well, as ReadString expects: "ab" becomes 03 00 00 00 61 62 00.
    AppendNumber(out, text.size() + 1);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void AppendHeader(Bytes& out, std::wstring_view key, KVCFValueKind kind) {
    AppendString(out, ToUtf8(key));
    AppendNumber(out, kind);
}

}  // namespace

SerializedMetaData::SerializedMetaData(ByteSpan bytes) : bytes_(bytes) {
    ByteReader in(bytes);
    const std::uint32_t containers = in.U32LE();
    for (std::uint32_t i = 0; i < containers && in.Ok(); ++i) ReadContainer(in, i == 0);
    // A number that runs past the end does not throw by itself, so the reader's state is checked
    // once more here.
    Require(in.Ok() && !originalUri_.empty());
}

void SerializedMetaData::ReadContainer(ByteReader& in, bool isMain) {
    // A count that is too high cannot run on: once the input is used up, reading the next key
    // throws.
    for (std::uint32_t count = in.U32LE(); count > 0; --count) {
        const std::string_view key = ReadString(in);
        Require(!key.empty());
        const std::uint32_t kind = in.U32LE();
        const auto keep = [&](IndexedValue&& value) {
            // Values of later containers are read and checked too, but not kept.
            if (isMain && !value.IsEmpty()) properties_.push_back({key, std::move(value)});
        };

        if (isMain && kind == ValueKindString && IsNamed(key, Key::OriginalURI.View())) {
            // A second reader measures the value while the first stays in front of it for the
            // normal read below. The body covers count and text, which makes 10 bytes for "a.mp3".
            ByteReader body(in.Rest());
            originalUri_ = ReadString(body);
            originalUriBody_ = in.Rest().first(body.Position());
        }
        if (kind == ValueKindCompound) {
            for (IndexedValue& part : ReadCompound(in)) keep(std::move(part));
        } else {
            keep(ReadScalar(in, kind));
        }
    }
}

std::string_view SerializedMetaData::GetDisplayName() const {
    // The wanted keys form the outer loop, so a title wins over a file name that comes earlier in
    // the input. An empty title is not among the properties and so gives way to the next key. The
    // result is a view that must not outlive this object.
    for (const std::wstring_view wanted : DisplayNameKeys) {
        for (const auto& [key, value] : properties_) {
            if (value.type == IndexedType::String && IsNamed(key, wanted)) return std::get<std::string>(value.content);
        }
    }
    return originalUri_;
}

Bytes SerializedMetaData::WithOriginalUri(std::string_view uri) const {
    // The body lies within bytes_, so what surrounds it is copied unchanged. No other count needs
    // an update, since containers count properties and not bytes.
    Bytes changed(bytes_.begin(), originalUriBody_.begin());
    AppendString(changed, uri);
    changed.insert(changed.end(), originalUriBody_.end(), bytes_.end());
    return changed;
}

Bytes SerializeEntry(std::string_view name, bool isDirectory) {
    // Must equal the number of properties written below.
    constexpr std::size_t PropertyCount = 2;
    Bytes entry;
    // No count of containers goes in front, so the result is a single container and not a whole
    // input for SerializedMetaData.
    AppendNumber(entry, PropertyCount);
    AppendHeader(entry, Key::FileName.View(), ValueKindString);
    AppendString(entry, name);
    AppendHeader(entry, Key::IsDirectory.View(), ValueKindBoolean);
    entry.push_back(isDirectory);
    return entry;
}

}  // namespace kvds::framework
