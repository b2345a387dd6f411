#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/streams/ByteReader.h"
#include "metadata/text/TextBuffers.h"

namespace kvds {

/// The first byte of a text or comment frame.
enum class Id3Encoding : std::uint8_t { Latin1 = 0, Utf16 = 1, Utf16BigEndian = 2, Utf8 = 3 };

constexpr bool IsKnownEncoding(Id3Encoding encoding) {
    return encoding <= Id3Encoding::Utf8;
}

/// The text up to its first zero; empty when the encoding is unknown. Latin1 is read in the ANSI code page, since that
/// is what the taggers of most countries put there.
CWideString DecodeText(Id3Encoding encoding, ByteSpan bytes);

/// Takes one text and its terminator from the input. Without a terminator it takes all, and gives nothing.
ByteSpan TakeTerminatedText(Id3Encoding encoding, ByteReader& in);

/// The shortest encoding of that version of ID3v2 from which both this library and others get the text back.
Id3Encoding ChooseEncoding(std::wstring_view text, std::uint8_t version);
/// Appends the text, with its terminator, in an encoding that ChooseEncoding gave.
void EncodeText(Id3Encoding encoding, std::wstring_view text, std::vector<std::uint8_t>& out);

}  // namespace kvds
