/*
 * Holds the text helpers that the format readers share: bounded copies and comparisons, trimming,
 * formatting and code page conversion. WideLength, CompareWide and CopyWide measure their input
 * through FirstUnits, which turns NULL into an empty view, while the conversions cut theirs at the
 * first zero. Texts are returned by value and keep no tie to their source.
 */
#include "metadata/text/TextBuffers.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "foundation/com/Bstr.h"
#include "foundation/com/Registry.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr std::size_t MaxFormattedLength = 16383;

std::wstring_view FirstUnits(const wchar_t* text, std::size_t maxCount) {
    // Tests the count before the unit, so a text without a terminator is never read past
    // `maxCount`.
    std::size_t length = 0;
    while (text && length < maxCount && text[length]) ++length;
    return {text, length};
}

}  // namespace

void CNarrowString::Format(const char* format, ...) {
    std::string buffer(MaxFormattedLength, '\0');
    std::va_list arguments;
    va_start(arguments, format);
    // Output that fills the buffer gets no terminator; Assign then finds no zero and keeps all
    // 16383 bytes.
    _vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    Assign(buffer);
}

CWideString TrimWideString(CWideString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

long LeadingNumber(const std::wstring& text) {
    // Base 10 is fixed: "010" gives 10 and "0x1F" gives 0.
    return std::wcstol(text.c_str(), nullptr, 10);
}

std::size_t WideLength(const wchar_t* text) {
    return FirstUnits(text, SIZE_MAX).size();
}

bool IsNullOrEmpty(const wchar_t* text) {
    return IsEmpty(text);
}

int CompareWide(const wchar_t* first, const wchar_t* second, std::size_t maxCount) {
    return std::clamp(FirstUnits(first, maxCount).compare(FirstUnits(second, maxCount)), -1, 1);
}

CWideString CopyWide(const wchar_t* source, std::size_t maxCount) {
    return CWideString(FirstUnits(source, maxCount));
}

CWideString ConvertToWideString(UINT codePage, std::string_view bytes) {
    bytes = UpToZero(bytes);
    std::wstring text = ToWide(bytes, codePage);
    // Empty input comes here too and stays empty; a byte 0xE9 becomes 0xFFE9.
    if (text.empty()) text.assign(bytes.begin(), bytes.end());
    return text;
}

CNarrowString ConvertToNarrowString(UINT codePage, std::wstring_view text) {
    text = UpToZero(text);
    std::string bytes = ToNarrow(text, codePage);
    return bytes.empty() ? NarrowChars(text) : std::move(bytes);
}

CNarrowString WideToOemString(std::wstring_view text) {
    return ConvertToNarrowString(CP_OEMCP, text);
}

CWideString GuidToWideString(REFGUID guid) {
    const std::wstring inBraces = GuidToText(guid);
    // Drops the first and last characters, so the 38 of a GUID in braces leave 36.
    return inBraces.substr(1, inBraces.size() - 2);
}

}  // namespace kvds
