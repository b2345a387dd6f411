#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace kvds {

/// The part before the first zero: what a field of fixed width holds.
template <class Char>
constexpr std::basic_string_view<Char> UpToZero(std::basic_string_view<Char> text) {
    return text.substr(0, text.find(Char{}));
}

/// A standard string with the operations that the format readers share. Where a text is taken from a file, a zero ends
/// it, and only spaces and tabs count as blanks.
template <class Char>
class TextBuffer : public std::basic_string<Char> {
public:
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    using String::String;
    TextBuffer() = default;
    TextBuffer(String text) : String(std::move(text)) {}

    void Reserve(std::size_t length) { this->reserve(length); }
    void Assign(View text) { this->assign(UpToZero(text)); }
    void Append(Char unit) { AppendText({&unit, 1}); }
    void AppendText(View text) { *this = String(this->c_str()).append(UpToZero(text)); }

    void TrimLeft() {
        Assign(*this);
        this->erase(0, this->find_first_not_of(Blanks));
    }

    void TrimRight() {
        Assign(*this);
        this->erase(this->find_last_not_of(Blanks) + 1);
    }

    /// -1 when there is none.
    std::ptrdiff_t Find(Char unit, std::size_t start = 0) const {
        return static_cast<std::ptrdiff_t>(this->find(unit, start));
    }

    TextBuffer Left(std::size_t count) const { return this->substr(0, count); }
    TextBuffer Mid(std::size_t start, std::size_t count = String::npos) const {
        return this->substr(std::min(start, this->size()), count);
    }

private:
    static constexpr Char Blanks[] = {' ', '\t', 0};
};

using CWideString = TextBuffer<wchar_t>;

class CNarrowString : public TextBuffer<char> {
public:
    using TextBuffer::TextBuffer;

    /// Like printf; keeps the first 16383 bytes.
    void Format(const char* format, ...);
};

/// Receives a value as text.
class CWideStringSink {
public:
    virtual ~CWideStringSink() = default;

    virtual void SetText(std::wstring_view text) { text_.Assign(text); }
    const CWideString& GetText() const { return text_; }

private:
    CWideString text_;
};

/// The text up to its first zero, without blanks at either end.
CWideString TrimWideString(CWideString text);

/// The decimal number that the text begins with, after white space and a sign; 0 when there is none. One that does not
/// fit gives the nearest that does.
long LeadingNumber(const std::wstring& text);

// These four take NULL for an empty text.
std::size_t WideLength(const wchar_t* text);
bool IsNullOrEmpty(const wchar_t* text);
/// -1, 0 or 1, by the ordinal values of the first `maxCount` units.
int CompareWide(const wchar_t* first, const wchar_t* second, std::size_t maxCount = SIZE_MAX);
CWideString CopyWide(const wchar_t* source, std::size_t maxCount = SIZE_MAX);

// These convert up to the first zero and never fail: with a code page that the system lacks, each byte stands for one
// unit, sign-extended.
CWideString ConvertToWideString(UINT codePage, std::string_view bytes);
CNarrowString ConvertToNarrowString(UINT codePage, std::wstring_view text);
CNarrowString WideToOemString(std::wstring_view text);

/// Upper case, without braces.
CWideString GuidToWideString(REFGUID guid);

}  // namespace kvds
