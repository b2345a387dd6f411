#pragma once

#include <algorithm>
#include <string_view>

#include "foundation/streams/ByteReader.h"

namespace kvds {

/// Whether the bytes begin with the signature, in which "?" stands for any byte.
inline bool BeginsWith(ByteSpan bytes, std::string_view signature) {
    const auto fits = [](char expected, char actual) { return expected == '?' || expected == actual; };
    return std::ranges::equal(signature, ByteReader(bytes).Text(signature.size()), fits);
}

}  // namespace kvds
