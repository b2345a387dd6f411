#pragma once

#include <cstdint>
#include <span>

#include "foundation/streams/ByteArrayHolder.h"

namespace kvds {

/// A window on a sequence of bytes: those not yet read and, while there is room, those read last.
class ByteRing {
public:
    std::size_t Capacity() const { return capacity_; }
    std::size_t Filled() const { return filled_; }
    std::size_t Unread() const { return unread_; }
    std::size_t Kept() const { return filled_ - unread_; }
    /// How much can be appended without losing an unread byte.
    std::size_t Room() const { return capacity_ - unread_; }

    /// At most Room() bytes. The oldest kept bytes give way.
    void Append(std::span<const std::uint8_t> bytes);
    /// Copies at most Unread() bytes, and leaves them unread.
    void Peek(std::span<std::uint8_t> bytes) const;
    /// Moves the reading point back by up to Kept() or forward by up to Unread().
    void Move(std::int64_t distance) { unread_ = static_cast<std::size_t>(unread_ - distance); }
    void Clear() { end_ = filled_ = unread_ = 0; }

    /// Keeps the content when all of it fits, else none. False, with nothing changed, when memory runs out.
    bool Resize(std::size_t capacity);

private:
    /// Copies bytes that start so far before the end of the content.
    void CopyOut(std::size_t beforeEnd, std::span<std::uint8_t> bytes) const;

    CByteArrayHolder storage_;
    std::size_t capacity_ = 0;
    /// Where the next byte goes.
    std::size_t end_ = 0;
    std::size_t filled_ = 0;
    std::size_t unread_ = 0;
};

}  // namespace kvds
