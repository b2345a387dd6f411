#include "metadata/documents/PropertySetCopy.h"

#include <algorithm>
#include <optional>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"

namespace kvds {
namespace {

// The layout is that of [MS-OLEPS].
constexpr std::size_t SectionPointerOffset = 44;
constexpr std::size_t TypeSize = 4;
constexpr std::int64_t MaxSize = 2 << 20;

/// The dictionary begins with its count in place of a type. A summary has no use for one.
bool IsSound(PROPID id, ByteReader value) {
    const std::uint32_t type = value.U32LE();
    if (id == PID_DICTIONARY) return type == 0;
    const bool isCounted = type == VT_BSTR || type == VT_LPSTR || type == VT_LPWSTR || type == VT_BLOB || type == VT_CF;
    if (!isCounted) return type <= VT_CLSID;
    const std::uint64_t count = value.U32LE();
    return count > 0 && count * (type == VT_LPWSTR ? sizeof(wchar_t) : 1) <= value.Remaining();
}

/// The offsets of the first section's unsound values. Nothing when the section itself is damaged.
std::optional<std::vector<std::size_t>> FindUnsoundValues(ByteSpan set) {
    ByteReader header(set);
    header.SeekTo(SectionPointerOffset);
    const std::uint32_t start = header.U32LE();
    header.SeekTo(start);
    const ByteReader section = header.Sub(ByteReader(header).U32LE());

    std::vector<std::size_t> offsets;
    ByteReader index = section;
    index.Skip(4);  // size
    for (std::uint32_t count = index.U32LE(); count > 0 && index.Ok(); --count) {
        const PROPID id = index.U32LE();
        ByteReader value = section;
        value.SeekTo(index.U32LE());
        if (value.Remaining() < TypeSize) return std::nullopt;
        if (!IsSound(id, value)) offsets.push_back(start + value.Position());
    }
    if (!index.Ok()) return std::nullopt;
    return offsets;
}

bool EmptyUnsoundValues(std::vector<std::uint8_t>& set) {
    const auto unsound = FindUnsoundValues(set);
    if (!unsound) return false;
    for (const std::size_t offset : *unsound) std::ranges::fill(std::span(set).subspan(offset, TypeSize), 0);
    // Values may overlap, so emptying one may have spoilt another.
    const auto left = FindUnsoundValues(set);
    return left && left->empty();
}

}  // namespace

HRESULT CopySoundProperties(IStream* propertySet, IStream** copy) {
    CStreamWrapper source(propertySet);
    const std::int64_t size = source.GetSize();
    if (size < 0 || size > MaxSize) return STG_E_DOCFILECORRUPT;
    auto set = ReadBytesAt(source, 0, static_cast<std::size_t>(size));
    if (!EmptyUnsoundValues(set)) return STG_E_DOCFILECORRUPT;

    ComPtr<IStream> stream;
    RETURN_IF_FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    RETURN_IF_FAILED(WriteStreamFully(stream.Get(), set.data(), static_cast<ULONG>(set.size())));
    RETURN_IF_FAILED(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    return SetOut(copy, stream);
}

}  // namespace kvds
