#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kvds {

using ByteSpan = std::span<const std::uint8_t>;

/// A bounds-checked cursor over bytes that it does not own.
///
/// Going past the end yields zeros or empty views and makes Ok() false for good, so a parser reads a whole record and
/// asks once. Portable: it includes no Windows header.
class ByteReader {
public:
    constexpr ByteReader() = default;
    constexpr explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}

    constexpr bool Ok() const { return ok_; }
    constexpr bool AtEnd() const { return Remaining() == 0; }
    constexpr std::size_t Position() const { return position_; }
    constexpr std::size_t Remaining() const { return bytes_.size() - position_; }

    /// The bytes not yet read; the cursor stays.
    constexpr ByteSpan Rest() const { return bytes_.subspan(position_); }

    constexpr void Skip(std::uint64_t count) { Bytes(count); }

    constexpr void SeekTo(std::uint64_t position) {
        if (ok_) position_ = 0;
        Skip(position);
    }

    constexpr ByteSpan Bytes(std::uint64_t count) {
        if (!ok_ || count > Remaining()) {
            ok_ = false;
            position_ = bytes_.size();
            return {};
        }
        const ByteSpan taken = bytes_.subspan(position_, static_cast<std::size_t>(count));
        position_ += taken.size();
        return taken;
    }

    /// A cursor of its own over the next bytes; it is not Ok() when they are missing.
    constexpr ByteReader Sub(std::uint64_t count) {
        ByteReader sub(Bytes(count));
        sub.ok_ = ok_;
        return sub;
    }

    std::string_view Text(std::uint64_t count) {
        const ByteSpan taken = Bytes(count);
        return {reinterpret_cast<const char*>(taken.data()), taken.size()};
    }

    std::string_view FourCC() { return Text(4); }

    constexpr std::uint8_t U8() { return static_cast<std::uint8_t>(BigEndian(1)); }

    constexpr std::uint16_t U16BE() { return static_cast<std::uint16_t>(BigEndian(2)); }
    constexpr std::uint32_t U24BE() { return static_cast<std::uint32_t>(BigEndian(3)); }
    constexpr std::uint32_t U32BE() { return static_cast<std::uint32_t>(BigEndian(4)); }
    constexpr std::uint64_t U64BE() { return BigEndian(8); }

    constexpr std::uint16_t U16LE() { return static_cast<std::uint16_t>(LittleEndian(2)); }
    constexpr std::uint32_t U32LE() { return static_cast<std::uint32_t>(LittleEndian(4)); }
    constexpr std::uint64_t U64LE() { return LittleEndian(8); }

private:
    constexpr std::uint64_t BigEndian(std::size_t width) {
        std::uint64_t value = 0;
        for (const std::uint8_t byte : Bytes(width)) value = value << 8 | byte;
        return value;
    }

    constexpr std::uint64_t LittleEndian(std::size_t width) {
        std::uint64_t value = 0;
        unsigned shift = 0;
        for (const std::uint8_t byte : Bytes(width)) {
            value |= std::uint64_t{byte} << shift;
            shift += 8;
        }
        return value;
    }

    ByteSpan bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

}  // namespace kvds
