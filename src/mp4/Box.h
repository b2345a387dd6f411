#pragma once

/// The framing of ISO/IEC 14496-12 boxes and of RIFF chunks.

#include <optional>

#include "mp4/Reader.h"

namespace kvds::mp4 {

inline constexpr std::uint32_t BoxHeaderSize = 8;

/// The value of a size field that is followed by the real size, in 64 bits.
inline constexpr std::uint32_t LargeSizeMark = 1;

struct BoxType {
    using Extension = std::array<std::uint8_t, 16>;

    constexpr BoxType(const char (&text)[5]) : code(text) {}
    constexpr explicit BoxType(MP4FourCC type, const Extension& uuid = {}) : code(type), extension(uuid) {}

    constexpr bool IsExtended() const { return code == "uuid"; }
    constexpr bool operator==(const BoxType&) const = default;

    MP4FourCC code;
    Extension extension{};  ///< All zero unless the type is `uuid`.
};

/// The type of a profile or user-metadata box: their UUIDs differ only in the name they begin with.
constexpr BoxType NamedUuid(MP4FourCC name) {
    BoxType::Extension uuid = {0, 0, 0, 0, 0x21, 0xD2, 0x4F, 0xCE, 0xBB, 0x88, 0x69, 0x5C, 0xFA, 0xC9, 0xC7, 0x40};
    std::ranges::copy(name.code, uuid.begin());
    return BoxType("uuid", uuid);
}

/// A box or chunk found in a source.
struct Box {
    std::uint64_t End() const { return payload.End(); }

    /// Header and payload, as they stand in the source.
    Bytes Copy() const { return payload.Stretch(start, End()).Rest(); }

    BoxType type;
    std::uint64_t start;
    Reader payload;
    bool openEnded;  ///< It states no size, or more than its parent holds: no box can follow it.
};

/// The version and flags that a full box starts with.
struct FullBox {
    void Transfer(auto& io) {
        io.Fields(version);
        io.Number(flags, 3);
    }

    /// Times and durations take 64 bits in version 1, else 32.
    std::size_t TimeWidth() const { return version == 1 ? 8 : 4; }

    std::uint8_t version = 0;
    std::uint32_t flags = 0;
};

/// The box at the cursor, which moves past it. Nothing when the latch is set or what remains is no box; the cursor then
/// stays in front of that remainder.
std::optional<Box> NextBox(Reader& parent);

/// The same for a RIFF chunk. A `LIST` takes its list type as its type.
std::optional<Box> NextChunk(Reader& parent);

}  // namespace kvds::mp4
