#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/com/Result.h"

namespace kvds {

constexpr const wchar_t* NullToEmpty(const wchar_t* text) {
    return text ? text : L"";
}

constexpr bool IsEmpty(const wchar_t* text) {
    return !text || !*text;
}

/// Owns a BSTR, which may be NULL. A failed allocation throws std::bad_alloc.
class Bstr {
public:
    Bstr() = default;
    /// NULL stays NULL.
    explicit Bstr(const wchar_t* text) : text_(text ? Allocate(text) : nullptr) {}
    explicit Bstr(std::wstring_view text) : text_(Allocate(text)) {}
    Bstr(const Bstr& other) : text_(other.text_ ? Allocate(other.View()) : nullptr) {}
    Bstr(Bstr&& other) noexcept : text_(other.Detach()) {}
    ~Bstr() { SysFreeString(text_); }

    Bstr& operator=(Bstr other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }

    BSTR Get() const { return text_; }
    std::wstring_view View() const { return {NullToEmpty(text_), SysStringLen(text_)}; }
    std::wstring ToString() const { return std::wstring(View()); }
    bool IsEmpty() const { return SysStringLen(text_) == 0; }

    /// Frees the text and returns where an out-parameter puts the next one.
    BSTR* Put() {
        SysFreeString(Detach());
        return &text_;
    }

    BSTR Detach() { return std::exchange(text_, nullptr); }

    /// Hands out a copy; NULL stays NULL.
    HRESULT CopyTo(BSTR* out) const;

private:
    static BSTR Allocate(std::wstring_view text);

    BSTR text_ = nullptr;
};

/// A constant laid out like a BSTR, so that it can be passed as an in-parameter without a copy. It compares as a text,
/// exactly, and NULL counts as empty.
template <std::size_t Size>
class BstrLiteral {
public:
    consteval BstrLiteral(const wchar_t (&text)[Size]) { std::copy_n(text, Size, text_); }

    constexpr operator BSTR() const { return const_cast<BSTR>(text_); }
    constexpr std::wstring_view View() const { return {text_, byteCount_ / sizeof(wchar_t)}; }

    template <std::convertible_to<std::wstring_view> Text>
    constexpr bool operator==(const Text& text) const {
        if constexpr (std::is_pointer_v<Text>) {
            return View() == NullToEmpty(text);
        } else {
            return View() == text;
        }
    }

private:
    std::uint32_t byteCount_ = (Size - 1) * sizeof(wchar_t);
    wchar_t text_[Size]{};
};

// The constraint completes the type early. Without it GCC makes the first constant of each size in a file writable and
// the others read-only, and the linker takes the two kinds of one constant for rivals.
template <std::size_t Size>
requires(sizeof(BstrLiteral<Size>) > 0) BstrLiteral(const wchar_t (&)[Size])
->BstrLiteral<Size>;

/// Hands out a new BSTR; NULL for NULL.
HRESULT CopyToBstr(BSTR* out, const wchar_t* text);
HRESULT CopyToBstr(BSTR* out, std::wstring_view text);

}  // namespace kvds
