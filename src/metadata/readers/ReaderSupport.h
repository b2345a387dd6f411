#pragma once

#include <cstdint>
#include <utility>

#include "metadata/engine/FormatReader.h"
#include "metadata/mime/MediaClasses.h"

// What the readers share in writing their findings into the metadata.
namespace kvds {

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

/// Takes back the type that the file's name or a sniffer gave content which turns out to be of none: the object is a
/// plain item, as a file of a format that the library does not know.
inline HRESULT GiveNoType(Extraction& extraction) {
    RETURN_IF_FAILED(extraction.container.Remove(Key::MimeType));
    extraction.container.SetString(Key::UPnPMediaClass, MediaClass::Item);
    return S_OK;
}

}  // namespace kvds
