#include "foundation/text/Text.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace kvds {
namespace {

int CountAsInt(std::size_t count) {
    if (!std::in_range<int>(count)) throw std::length_error("text too long to convert");
    return static_cast<int>(count);
}

constexpr wchar_t LowerAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

std::wstring ToWide(std::string_view text, UINT codePage) {
    // No code page takes less than a byte for a UTF-16 unit.
    std::wstring wide(text.size(), L'\0');
    const int count = CountAsInt(text.size());
    if (count > 0) wide.resize(MultiByteToWideChar(codePage, 0, text.data(), count, wide.data(), count));
    return wide;
}

std::string ToNarrow(std::wstring_view text, UINT codePage) {
    const int count = CountAsInt(text.size());
    if (count == 0) return {};
    const int size = WideCharToMultiByte(codePage, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
    std::string narrow(size, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), count, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::wstring WidenBytes(std::string_view bytes) {
    std::wstring text(bytes.size(), L'\0');
    std::ranges::transform(bytes, text.begin(), [](unsigned char byte) { return static_cast<wchar_t>(byte); });
    return text;
}

std::string NarrowChars(std::wstring_view text) {
    std::string bytes(text.size(), '\0');
    std::ranges::transform(text, bytes.begin(), [](wchar_t c) { return static_cast<char>(c); });
    return bytes;
}

std::wstring Format(const wchar_t* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::wstring text = FormatV(format, arguments);
    va_end(arguments);
    return text;
}

std::wstring FormatV(const wchar_t* format, std::va_list arguments) {
    std::va_list forMeasuring;
    va_copy(forMeasuring, arguments);
    const int length = _vscwprintf(format, forMeasuring);
    va_end(forMeasuring);

    std::wstring text(std::max(length, 0), L'\0');
    if (length > 0) _vsnwprintf(text.data(), text.size(), format, arguments);
    return text;
}

bool EqualsIgnoreCase(std::wstring_view first, std::wstring_view second) {
    return std::ranges::equal(first, second, {}, LowerAscii, LowerAscii);
}

bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix) {
    return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool CaseInsensitiveLess(std::wstring_view first, std::wstring_view second) {
    return std::ranges::lexicographical_compare(first, second, {}, LowerAscii, LowerAscii);
}

bool SplitAtFirst(const wchar_t* text, const wchar_t* separator, std::wstring& before, std::wstring& after) {
    if (!text || !separator || !*separator) return false;
    const std::wstring whole = text;  // The text may be one of the outputs.
    const std::wstring_view between = separator;
    const std::size_t position = whole.find(between);
    if (position == std::wstring::npos) return false;
    before = whole.substr(0, position);
    after = whole.substr(position + between.size());
    return true;
}

}  // namespace kvds
