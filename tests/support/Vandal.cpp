#include "support/Vandal.h"

#include <algorithm>

namespace kvds::test {

Bytes Vandal::Damage(Bytes bytes) {
    if (Below(4) == 0) {
        bytes.resize(PickOffset(bytes.size()));
    } else {
        for (std::size_t blows = 1 + Below(8); blows > 0; --blows) Spoil(bytes);
    }
    return bytes;
}

Bytes Vandal::Stutter(Bytes bytes) {
    const std::size_t offset = PickOffset(bytes.size());
    const auto stretch = bytes.begin() + offset;
    const std::size_t length = std::min(1 + Below(64), bytes.size() - offset);
    Bytes repeats;
    for (std::size_t count = std::size_t{1} << Below(12); count > 0; --count) {
        repeats.insert(repeats.end(), stretch, stretch + length);
    }
    bytes.insert(stretch, repeats.begin(), repeats.end());
    return bytes;
}

/// Headers lie at the start of a file, and some tags and indexes at its end.
std::size_t Vandal::PickOffset(std::size_t size) {
    constexpr std::size_t Reaches[] = {64, 512, 4096, SIZE_MAX};
    const std::size_t distance = Below(std::min(size, Reaches[Below(std::size(Reaches))]));
    return Below(5) == 0 ? size - 1 - distance : distance;
}

/// Writes noise, or a run that turns a size field into one of its extremes.
void Vandal::Spoil(Bytes& bytes) {
    constexpr std::uint8_t Extremes[] = {0x00, 0x7F, 0x80, 0xFF};
    const std::size_t offset = PickOffset(bytes.size());
    if (Below(2) == 0) {
        bytes[offset] = static_cast<std::uint8_t>(random_());
    } else {
        const std::size_t length = std::min(std::size_t{1} << Below(4), bytes.size() - offset);
        std::fill_n(bytes.begin() + offset, length, Extremes[Below(std::size(Extremes))]);
    }
}

}  // namespace kvds::test
