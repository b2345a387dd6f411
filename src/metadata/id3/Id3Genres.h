#pragma once

#include <cstdint>
#include <string_view>

#include "metadata/text/TextBuffers.h"

namespace kvds {

inline constexpr std::uint8_t Id3NoGenre = 0xFF;

/// Empty for an index that the ID3v1 genre list lacks.
std::wstring_view GetId3GenreName(std::size_t index);
/// The index of exactly that name, or Id3NoGenre.
std::uint8_t FindId3Genre(std::wstring_view name);

/// The genre that an ID3v2 content type names: "(17)" is "Rock", "(17)Indie" is "Indie" and "((17)" is "(17)".
CWideString ParseId3Genre(std::wstring_view text);
/// The same in a tag of that major version. From ID3v2.4 on, a bare number names a genre of the list too, and "17" is
/// "Rock" there.
CWideString ParseId3Genre(std::wstring_view text, std::uint8_t version);
/// The content type that ParseId3Genre reads as this name.
CWideString EscapeId3Genre(const CWideString& name);

}  // namespace kvds
