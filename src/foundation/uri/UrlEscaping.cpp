#include "foundation/uri/UrlEscaping.h"

#include "foundation/com/Bstr.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr std::size_t EscapeLength = 3;

bool IsAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::wstring Escape(const wchar_t* text, std::string_view keptPunctuation, bool keepValidEscapes) {
    const std::string bytes = ToUtf8(NullToEmpty(text));
    std::string escaped;
    escaped.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (IsAlphanumeric(bytes[i]) || keptPunctuation.find(bytes[i]) != std::string_view::npos ||
            (keepValidEscapes && IsValidEscapeAt(bytes, i))) {
            escaped += bytes[i];
        } else {
            escaped += PercentEncodeByte(bytes[i]);
        }
    }
    return WidenBytes(escaped);
}

}  // namespace

std::wstring EscapeUrl(const wchar_t* url, bool keepValidEscapes) {
    return Escape(url, "$-_.+!*'(),/:@;?&=|", keepValidEscapes);
}

std::wstring EscapeUrlComponent(const wchar_t* text) {
    return Escape(text, "$-_.+!*'(),", false);
}

std::wstring UnescapeUrl(const wchar_t* text) {
    const std::string escaped = ToUtf8(NullToEmpty(text));
    std::string bytes;
    bytes.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size();) bytes += DecodeEscapedChar(escaped, i);
    return FromUtf8(bytes);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexDigitValue(char digit) {
    return digit >= 'a' ? digit - 'a' + 10 : digit >= 'A' ? digit - 'A' + 10 : digit - '0';
}

bool IsValidEscapeAt(std::string_view text, std::size_t index) {
    return index < text.size() && text.size() - index >= EscapeLength && text[index] == '%' &&
           IsHexDigit(text[index + 1]) && IsHexDigit(text[index + 2]);
}

char DecodeEscapedChar(std::string_view text, std::size_t& index) {
    if (!IsValidEscapeAt(text, index)) return index < text.size() ? text[index++] : '\0';
    const int byte = 16 * HexDigitValue(text[index + 1]) + HexDigitValue(text[index + 2]);
    index += EscapeLength;
    return static_cast<char>(byte);
}

std::string PercentEncodeByte(unsigned char byte) {
    constexpr char Digits[] = "0123456789ABCDEF";
    return {'%', Digits[byte / 16], Digits[byte % 16]};
}

}  // namespace kvds
