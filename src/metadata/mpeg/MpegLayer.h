#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "metadata/mpeg/MpegBitSource.h"

namespace kvds {

/// In place of a stream id: none in particular.
inline constexpr int AnyStreamId = -1;

/// Whether the 32 bits begin a PES packet, whose stream id is their low byte. Pack and system headers do not.
constexpr bool IsPesStartCode(std::uint32_t next) {
    return (next >= 0x1BC && next <= 0x1F3) || next == 0x1FF;
}

/// A layer of an MPEG system stream, which takes the packets of the source that it owns apart and delivers the payload
/// of one stream. It is read like a CStreamBitReader.
///
/// `Layer` derives from this and has a `Step` that consumes some of the source and delivers at most one byte.
template <class Layer, class Source>
class MpegLayer {
public:
    std::uint32_t ReadBits(int count) {
        const std::uint32_t bits = PeekBits(count);
        position_ += count;
        heldBits_ = std::max(heldBits_ - count, 0);
        return bits;
    }

    std::uint32_t PeekBits(int count) {
        while (heldBits_ < count && !source_.IsAtEnd()) static_cast<Layer*>(this)->Step();
        const std::uint64_t bits = heldBits_ >= count ? held_ >> (heldBits_ - count) : held_ << (count - heldBits_);
        return static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << count) - 1));
    }

    void SkipBits(std::int64_t count) {
        for (; count > 0 && !IsAtEnd(); count -= 32) ReadBits(static_cast<int>(std::min<std::int64_t>(count, 32)));
    }

    void AlignToByte() { ReadBits(heldBits_ % 8); }

    /// For what the layers note on the way.
    void ReadToEnd() { SkipBits(INT64_MAX); }

    std::int64_t GetBitPosition() const { return position_; }

    /// Limits the layers below too, each in its own bits, so that no more than this is read of the file.
    void SetBitLimit(std::int64_t limit) {
        limit_ = limit;
        source_.SetBitLimit(limit);
    }

    bool IsAtEnd() const { return (heldBits_ == 0 && source_.IsAtEnd()) || (limit_ >= 0 && position_ >= limit_); }

    /// Those met so far, wanted or not.
    const std::set<int>& GetStreamIds() const { return streamIds_; }

protected:
    MpegLayer(Source source, int wantedId) : source_(std::move(source)), wantedId_(wantedId) {}

    /// Delivers the source's next byte, when it has one.
    void DeliverByte() {
        const std::uint32_t byte = source_.PeekBits(8);
        if (source_.IsAtEnd()) return;
        source_.SkipBits(8);
        held_ = held_ << 8 | byte;
        heldBits_ += 8;
    }

    Source source_;
    int wantedId_;
    std::set<int> streamIds_;

private:
    /// Its low `heldBits_` bits are delivered and not yet read.
    std::uint64_t held_ = 0;
    int heldBits_ = 0;
    std::int64_t position_ = 0;
    std::int64_t limit_ = NoBitLimit;
};

}  // namespace kvds
