#pragma once

#include <string>
#include <string_view>

// Percent escapes stand for the bytes of a text's UTF-8 form.
namespace kvds {

/// Escapes all but letters, digits and the URL's own punctuation. "#" is not among that. NULL gives "".
std::wstring EscapeUrl(const wchar_t* url, bool keepValidEscapes);
/// Escapes a text so that it can stand inside one path segment or a query.
std::wstring EscapeUrlComponent(const wchar_t* text);
/// A "%" that starts no valid escape stays.
std::wstring UnescapeUrl(const wchar_t* text);

bool IsHexDigit(char c);
int HexDigitValue(char digit);
bool IsValidEscapeAt(std::string_view text, std::size_t index);
/// The byte or the escape at the index, which moves past it; 0 at the end of the text.
char DecodeEscapedChar(std::string_view text, std::size_t& index);
std::string PercentEncodeByte(unsigned char byte);

}  // namespace kvds
