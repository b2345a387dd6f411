#pragma once

/// Arithmetic on numbers from a file: it neither wraps nor divides by zero.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

namespace kvds::mp4 {

inline constexpr std::uint32_t Max32 = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint64_t Max64 = std::numeric_limits<std::uint64_t>::max();

/// One, in the 16.16 fixed-point format.
inline constexpr std::uint32_t FixedOne = 0x10000;

constexpr bool Needs64Bits(std::uint64_t value) {
    return value > Max32;
}

template <std::unsigned_integral T>
constexpr T Saturate(std::uint64_t value) {
    return static_cast<T>(std::min<std::uint64_t>(value, std::numeric_limits<T>::max()));
}

constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > Max64 - b ? Max64 : a + b;
}

constexpr std::uint64_t SaturatingSubtract(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : 0;
}

constexpr std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > Max64 / b ? Max64 : a * b;
}

constexpr std::uint64_t DivideRoundingUp(std::uint64_t value, std::uint32_t divisor) {
    return value / divisor + (value % divisor != 0);
}

/// value * to / from, rounded down; 0 when `from` is 0.
constexpr std::uint64_t Rescale(std::uint64_t value, std::uint32_t to, std::uint64_t from) {
    if (from == 0) return 0;
    const std::uint64_t whole = SaturatingMultiply(value / from, to);
    std::uint64_t rest = value % from;
    // Only a divisor above 32 bits can leave a remainder too large to multiply; its low bits then hardly count.
    for (; SaturatingMultiply(rest, to) == Max64; rest /= 2) from /= 2;
    return SaturatingAdd(whole, rest * to / from);
}

}  // namespace kvds::mp4
