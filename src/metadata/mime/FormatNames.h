#pragma once

#include <guiddef.h>

#include <cstdint>

// The values of Key::StreamFormat for the codes that containers give their streams.
namespace kvds {

/// The name of every format that has no other.
inline constexpr wchar_t UnknownFormat[] = L"UNKNOWN";

/// For a video code: its four characters in the file, read as a little-endian number. Letter case matters.
const wchar_t* GetFourCCFormatName(std::uint32_t code);
/// For the media subtype of an audio stream.
const wchar_t* GetSubtypeFormatName(const GUID& subtype);
/// For a WAVE format tag.
const wchar_t* GetFormatTagName(std::uint16_t tag);

}  // namespace kvds
