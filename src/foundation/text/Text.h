#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>
#include <string_view>

namespace kvds {

/// Bytes that the code page does not know become replacement characters.
std::wstring ToWide(std::string_view text, UINT codePage);
/// Characters that the code page lacks become their best fit, or "?".
std::string ToNarrow(std::wstring_view text, UINT codePage);

inline std::wstring FromUtf8(std::string_view text) {
    return ToWide(text, CP_UTF8);
}

inline std::string ToUtf8(std::wstring_view text) {
    return ToNarrow(text, CP_UTF8);
}

/// One character for each byte, of the same value.
std::wstring WidenBytes(std::string_view bytes);
/// The low byte of each character.
std::string NarrowChars(std::wstring_view text);

/// Like the system's wide printf: "%s" is a wide text, "%I64d" a 64-bit number.
std::wstring Format(const wchar_t* format, ...);
std::wstring FormatV(const wchar_t* format, std::va_list arguments);

// These three ignore the case of ASCII letters only, whatever the host's locale.
bool EqualsIgnoreCase(std::wstring_view first, std::wstring_view second);
bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix);
bool CaseInsensitiveLess(std::wstring_view first, std::wstring_view second);

/// Splits the text around the separator's first occurrence. False, with the outputs untouched, when there is none.
bool SplitAtFirst(const wchar_t* text, const wchar_t* separator, std::wstring& before, std::wstring& after);

}  // namespace kvds
