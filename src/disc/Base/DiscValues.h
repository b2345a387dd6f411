#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Conversions of the packed values that drives and DVD structures use. A time is four bytes, from the lowest: hours,
// minutes, seconds, frames.

namespace kvds {

/// False, with nothing changed, for more than 64 bytes.
bool ReverseBytes(std::span<std::uint8_t> bytes);

/// `time` with its hours (modulo 60), minutes and seconds replaced, in packed BCD.
std::uint32_t MillisecondsToBcdTime(std::uint32_t milliseconds, std::uint32_t time);

/// The hours are taken modulo 24.
std::uint32_t MillisecondsToTime(std::uint32_t milliseconds);
std::uint32_t TimeToMilliseconds(std::uint32_t time);

/// Two renumberings of drive codes. The first has an answer for every code, the second only for those from 0 to 9.
std::uint32_t MapCodeOrDefault(std::uint32_t code);
std::optional<std::uint32_t> MapKnownCode(std::uint32_t code);

}  // namespace kvds
