#pragma once

#include <cstdint>
#include <vector>

#include "foundation/com/Result.h"
#include "foundation/streams/ByteReader.h"

namespace kvds {

inline constexpr std::int64_t NoBitLimit = -1;

constexpr std::int64_t BytesToBits(std::int64_t bytes) {
    return bytes * 8;
}

/// Reads a stream as bits, the most significant first: forward only, a block at a time, from where the stream stands.
///
/// A failed read is the end of the data, after the bytes that came with it, and bits beyond the end are zeros. So a
/// parser reads a group of fields and then asks IsAtEnd whether to believe them.
class CStreamBitReader {
public:
    explicit CStreamBitReader(IStream* stream);

    /// Up to 32 bits, at any alignment.
    std::uint32_t ReadBits(int count) {
        const std::uint32_t bits = PeekBits(count);
        SkipBits(count);
        return bits;
    }

    std::uint32_t PeekBits(int count) {
        const int offset = static_cast<int>(position_ % 8);
        const ByteSpan bytes = PeekBytes((offset + count + 7) / 8);
        std::uint64_t window = 0;
        int shift = 64;
        for (const std::uint8_t byte : bytes) window |= std::uint64_t{byte} << (shift -= 8);
        return count > 0 ? static_cast<std::uint32_t>(window << offset >> (64 - count)) : 0;
    }

    /// The bytes from the current one on, fewer where the data ends. They are valid until the next call.
    ByteSpan PeekBytes(std::size_t count) {
        if (Buffered() < static_cast<std::int64_t>(count)) return Load(count);
        return ByteSpan(buffer_).last(static_cast<std::size_t>(Buffered())).first(count);
    }

    /// A negative count skips nothing.
    void SkipBits(std::int64_t count) {
        if (count > 0) position_ += count;
        if (position_ > BytesToBits(loaded_)) Load(position_ % 8 != 0);
    }

    void AlignToByte() { SkipBits(-position_ & 7); }

    /// The bits consumed since construction.
    std::int64_t GetBitPosition() const { return position_; }
    /// The position at which the reader ends and loads no more.
    void SetBitLimit(std::int64_t limit) { limit_ = limit; }

    /// True at the limit, and once a call has found the data missing; not yet after a read of its very last bits.
    bool IsAtEnd() const { return hasRunOut_ || IsAtLimit(position_); }

private:
    /// The bytes from the current one on; negative after a skip beyond them.
    std::int64_t Buffered() const { return loaded_ - position_ / 8; }
    bool IsAtLimit(std::int64_t position) const { return limit_ >= 0 && position >= limit_; }

    ByteSpan Load(std::size_t count);
    void LoadBlock();

    ComPtr<IStream> stream_;
    /// The last of the `loaded_` bytes that the stream has given.
    std::vector<std::uint8_t> buffer_;
    std::int64_t loaded_ = 0;
    std::int64_t position_ = 0;
    std::int64_t limit_ = NoBitLimit;
    bool isExhausted_ = false;
    bool hasRunOut_ = false;
};

}  // namespace kvds
