#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/streams/ByteReader.h"
#include "metadata/engine/FormatReader.h"

namespace kvds {

/// The next bytes of the stream: fewer at its end, none when it fails.
inline std::vector<std::uint8_t> ReadUpTo(CStreamWrapper& stream, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(stream.Read(bytes.data(), count), 0)));
    return bytes;
}

constexpr std::uint64_t DivideToNearest(std::uint64_t value, std::uint32_t divisor) {
    return value / divisor + (value % divisor + divisor / 2) / divisor;
}

/// Leaves out a number that would turn negative as a Long; only a damaged file holds one.
inline void SetQuantity(const CMetaDataSection& section, const wchar_t* key, std::uint64_t number) {
    if (std::in_range<long>(number)) section.SetLong(key, static_cast<long>(number));
}

/// Appends a stream under the number that the file knows it by. The format may be NULL.
inline HRESULT AppendStream(Extraction& extraction, const wchar_t* type, std::uint32_t number, const wchar_t* format,
                            CMetaDataSection& section) {
    RETURN_IF_FAILED(extraction.target.AppendStream(type, section));
    section.SetLong(Key::OriginalStreamNumber, static_cast<long>(number));
    if (format) section.SetString(Key::StreamFormat, format);
    return S_OK;
}

}  // namespace kvds
