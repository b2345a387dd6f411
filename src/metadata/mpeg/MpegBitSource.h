#pragma once

#include <cstdint>

#include "metadata/mpeg/StreamBitReader.h"

namespace kvds {

/// Bits from a file, or from one of the streams multiplexed in it. The operations are those of CStreamBitReader.
class CMpegBitSource {
public:
    virtual ~CMpegBitSource() = default;

    virtual std::uint32_t ReadBits(int count) = 0;
    virtual std::uint32_t PeekBits(int count) = 0;
    virtual void SkipBits(std::int64_t count) = 0;
    virtual bool IsAtEnd() const = 0;
    virtual void AlignToByte() = 0;
    virtual std::int64_t GetBitPosition() const = 0;
    virtual void SetBitLimit(std::int64_t limit) = 0;
};

/// Offers a reader as a bit source. The readers themselves have no virtual functions, since they call one another for
/// every byte. When `Reader` is a reference, the reader must outlive the source.
template <class Reader>
class BitSourceOver final : public CMpegBitSource {
public:
    explicit BitSourceOver(auto&& argument) : reader_(argument) {}

    std::uint32_t ReadBits(int count) override { return reader_.ReadBits(count); }
    std::uint32_t PeekBits(int count) override { return reader_.PeekBits(count); }
    void SkipBits(std::int64_t count) override { reader_.SkipBits(count); }
    bool IsAtEnd() const override { return reader_.IsAtEnd(); }
    void AlignToByte() override { reader_.AlignToByte(); }
    std::int64_t GetBitPosition() const override { return reader_.GetBitPosition(); }
    void SetBitLimit(std::int64_t limit) override { reader_.SetBitLimit(limit); }

private:
    Reader reader_;
};

/// Made from an IStream.
using CMpegFileBitSource = BitSourceOver<CStreamBitReader>;
using CBitReaderSource = BitSourceOver<CStreamBitReader&>;

/// Whether the 32 bits begin with the prefix 00 00 01.
constexpr bool IsStartCode(std::uint32_t next) {
    return next >> 8 == 1;
}

/// Moves on to the first byte boundary at which the next 32 bits pass the test. False when the source ends first.
template <class Source, class Test>
bool SkipBytesUntil(Source& source, Test test) {
    for (source.AlignToByte();; source.SkipBits(8)) {
        const std::uint32_t next = source.PeekBits(32);
        if (source.IsAtEnd()) return false;
        if (test(next)) return true;
    }
}

/// Moves on to the next start code and returns it, unconsumed; 0 when there is none.
inline std::uint32_t FindNextStartCode(CMpegBitSource& source) {
    return SkipBytesUntil(source, IsStartCode) ? source.PeekBits(32) : 0;
}

}  // namespace kvds
