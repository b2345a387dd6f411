/*
 * Loads picture fixtures and finds or replaces text inside their bytes, so that a test can change
 * one known field.
 */
#pragma once

#include <algorithm>
#include <stdexcept>

#include "support/Files.h"

namespace kvds::test {

inline Bytes Picture(const std::wstring& name) {
    return ReadBytes(FixturePath(L"image\\" + name));
}

/// Where the text first occurs; it must.
inline std::size_t OffsetOf(const Bytes& bytes, std::string_view text) {
    const auto found = std::ranges::search(bytes, ToBytes(text));
    if (found.empty()) throw std::logic_error("the picture lacks the bytes");
    return found.begin() - bytes.begin();
}

// Nothing grows here: the replacement may be longer than the text, but it must end within the
// bytes.
inline Bytes Overwritten(Bytes bytes, std::string_view text, std::string_view replacement) {
    std::ranges::copy(replacement, bytes.begin() + OffsetOf(bytes, text));
    return bytes;
}

}  // namespace kvds::test
