#pragma once

#include "mp4/MP4File.h"

namespace kvds::mp4 {

/// Carries a result code from where a failure is found to the public operation, which returns it.
struct Error {
    MP4Result code;
};

inline void Require(bool condition, MP4Result otherwise) {
    if (!condition) throw Error{otherwise};
}

/// What a slot holds; MP4Missing when it is empty.
auto& Required(auto&& slot) {
    Require(static_cast<bool>(slot), MP4Missing);
    return *slot;
}

/// The answer to opening for modification a file that a rewrite would damage.
inline constexpr MP4Result NotModifiable = MP4BadArgument;

}  // namespace kvds::mp4
