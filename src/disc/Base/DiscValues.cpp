#include "disc/Base/DiscValues.h"

#include <algorithm>
#include <chrono>

namespace kvds {
namespace {

using Clock = std::chrono::hh_mm_ss<std::chrono::milliseconds>;

constexpr std::uint32_t MillisecondsPerFrame = 33;

std::uint32_t PackTime(std::int64_t hours, std::int64_t minutes, std::int64_t seconds, std::int64_t frames) {
    return static_cast<std::uint32_t>(hours | minutes << 8 | seconds << 16 | frames << 24);
}

std::int64_t ToBcd(std::int64_t value) {
    return value / 10 << 4 | value % 10;
}

}  // namespace

bool ReverseBytes(std::span<std::uint8_t> bytes) {
    constexpr std::size_t MaxBytes = 64;
    if (bytes.size() > MaxBytes) return false;
    std::ranges::reverse(bytes);
    return true;
}

std::uint32_t MillisecondsToBcdTime(std::uint32_t milliseconds, std::uint32_t time) {
    const Clock clock{std::chrono::milliseconds(milliseconds)};
    return PackTime(ToBcd(clock.hours().count() % 60), ToBcd(clock.minutes().count()), ToBcd(clock.seconds().count()),
                    time >> 24);
}

std::uint32_t MillisecondsToTime(std::uint32_t milliseconds) {
    const Clock clock{std::chrono::milliseconds(milliseconds)};
    return PackTime(clock.hours().count() % 24, clock.minutes().count(), clock.seconds().count(),
                    clock.subseconds().count() / MillisecondsPerFrame);
}

std::uint32_t TimeToMilliseconds(std::uint32_t time) {
    const auto byte = [time](int index) { return time >> 8 * index & 0xFF; };
    return ((byte(0) * 60 + byte(1)) * 60 + byte(2)) * 1000 + byte(3) * MillisecondsPerFrame;
}

std::uint32_t MapCodeOrDefault(std::uint32_t code) {
    constexpr std::uint32_t Default = 2;
    constexpr std::uint32_t Codes[] = {Default, 3, 4, 5, 6, Default, 7, 8};
    return code < std::size(Codes) ? Codes[code] : Default;
}

std::optional<std::uint32_t> MapKnownCode(std::uint32_t code) {
    constexpr std::uint32_t Codes[] = {0, 0, 5, 1, 2, 3, 4, 2, 4, 4};
    if (code >= std::size(Codes)) return std::nullopt;
    return Codes[code];
}

}  // namespace kvds
