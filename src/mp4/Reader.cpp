/*
 * Reads numbers, codes and byte runs through a cursor that stays within its stretch. Fixed-width
 * reads go through Read, which gives zeros where the stretch is too short, while Take and Text
 * refuse a length that does not fit.
 */
#include "mp4/Reader.h"

#include <bit>

#include "mp4/Arithmetic.h"
#include "mp4/Error.h"

namespace kvds::mp4 {

Reader::Reader(Source& source) : source_(&source), end_(source.Size()) {}

Reader Reader::Stretch(std::uint64_t begin, std::uint64_t end) const {
    Reader stretch = *this;
    stretch.wholeSource_ = false;
    stretch.end_ = wholeSource_ ? end : std::min(end, end_);
    stretch.SeekTo(begin);
    return stretch;
}

void Reader::Read(std::span<std::uint8_t> into) {
    std::ranges::fill(into, 0);
    // A field that fits only in part is not fetched at all and stays zero, yet the cursor still
    // moves to the end.
    if (into.size() <= Remaining()) source_->ReadAt(position_, into);
    Skip(into.size());
}

std::uint64_t Reader::BigEndian(std::size_t width) {
    std::array<std::uint8_t, sizeof(std::uint64_t)> bytes{};
    Read(std::span(bytes).last(width));
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

std::uint64_t Reader::LittleEndian(std::size_t width) {
    std::uint64_t reversed = BigEndian(width);
    std::uint64_t value = 0;
    // For width 2, the bytes 34 12 arrive as 0x3412 and leave as 0x1234.
    for (; width > 0; --width, reversed >>= 8) value = value << 8 | (reversed & 0xFF);
    return value;
}

MP4FourCC Reader::FourCC() {
    std::array<std::uint8_t, sizeof(MP4FourCC)> bytes;
    Read(bytes);
    return std::bit_cast<MP4FourCC>(bytes);
}

Bytes Reader::Take(std::uint64_t count) {
    Require(count <= Remaining(), MP4Malformed);
    // The check above is not enough, as a stretch of the whole source may end past the bytes that
    // exist.
    if (!source_->Expect(position_, count)) return {};
    Require(!Needs64Bits(count), MP4OutOfMemory);
    Bytes bytes(static_cast<std::size_t>(count));
    Read(bytes);
    return Failed() ? Bytes() : std::move(bytes);
}

std::string Reader::Text(std::uint64_t count) {
    const Bytes bytes = Take(count);
    return {bytes.begin(), std::ranges::find(bytes, 0)};
}

}  // namespace kvds::mp4
