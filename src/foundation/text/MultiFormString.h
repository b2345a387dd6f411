#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "foundation/text/Text.h"

namespace kvds {

/// A text with a wide form and an 8-bit form in the given code page; the missing one is made when first asked for.
///
/// Several threads may read one string at once. A form stays valid until the string is assigned to or destroyed.
template <UINT CodePage>
class CMultiFormString {
public:
    CMultiFormString() = default;
    CMultiFormString(const wchar_t* text) { Assign(text); }
    CMultiFormString(const char* text) { Assign(text); }
    CMultiFormString(const CMultiFormString& other) { Assign(other.EnsureWide().c_str()); }
    ~CMultiFormString() { Replace(nullptr, nullptr); }

    CMultiFormString& operator=(const CMultiFormString& other) {
        Assign(other.EnsureWide().c_str());
        return *this;
    }

    void Assign(const wchar_t* text) { Replace(text ? new std::wstring(text) : nullptr, nullptr); }
    void Assign(const char* text) { Replace(nullptr, text ? new std::string(text) : nullptr); }

    const std::wstring& EnsureWide() const {
        if (const std::wstring* const wide = wide_) return *wide;
        const std::string* const narrow = narrow_;
        return Publish(wide_, narrow ? ToWide(*narrow, CodePage) : std::wstring());
    }

    const std::string& EnsureNarrow() const {
        if (const std::string* const narrow = narrow_) return *narrow;
        return Publish(narrow_, ToNarrow(EnsureWide(), CodePage));
    }

    /// In UTF-16 units, as is the count of Left.
    std::size_t GetLength() const { return EnsureWide().size(); }
    CMultiFormString Left(std::size_t count) const { return EnsureWide().substr(0, count).c_str(); }
    CMultiFormString operator+(const CMultiFormString& other) const {
        return (EnsureWide() + other.EnsureWide()).c_str();
    }

private:
    /// Of several threads that make the same form, the first one's is kept.
    template <class Form>
    static const Form& Publish(std::atomic<const Form*>& slot, Form form) {
        auto made = std::make_unique<const Form>(std::move(form));
        const Form* earlier = nullptr;
        return slot.compare_exchange_strong(earlier, made.get()) ? *made.release() : *earlier;
    }

    void Replace(const std::wstring* wide, const std::string* narrow) {
        delete wide_.exchange(wide);
        delete narrow_.exchange(narrow);
    }

    mutable std::atomic<const std::wstring*> wide_ = nullptr;
    mutable std::atomic<const std::string*> narrow_ = nullptr;
};

using Utf8String = CMultiFormString<CP_UTF8>;
using AnsiString = CMultiFormString<CP_ACP>;

}  // namespace kvds
