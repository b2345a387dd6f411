/*
 * Allocates more than was asked for and moves the start up to the next aligned address, while
 * allocation_ keeps the pointer to free.
 */
#include "disc/Base/AlignedBuffer.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>

namespace kvds {
namespace {

constexpr std::uint32_t MinAlignment = 4;
constexpr std::uint32_t MaxAlignment = 65536;
// Leaves room for the padding and the largest alignment, so the 32-bit sums below cannot overflow.
constexpr std::uint32_t MaxSize = std::numeric_limits<std::int32_t>::max() - 2 * MaxAlignment;

}  // namespace

CAlignedBuffer::CAlignedBuffer(std::uint32_t size, bool zeroFill, std::uint32_t alignment) : size_(size) {
    if (size > MaxSize) return;
    alignment = std::bit_floor(std::clamp(alignment, MinAlignment, MaxAlignment));
    const std::uint32_t paddedSize = (size + MinAlignment - 1) / MinAlignment * MinAlignment;

    // For size 10 and alignment 3000, the alignment becomes 2048, the padded size 12 and the
    // allocation 2060 bytes.
    std::size_t space = paddedSize + alignment;
    allocation_.reset(new (std::nothrow) std::uint8_t[space]);
    if (!allocation_) return;

    void* start = allocation_.get();
    data_ = static_cast<std::uint8_t*>(std::align(alignment, paddedSize, start, space));
    paddedSize_ = paddedSize;
    if (zeroFill) std::fill_n(data_, paddedSize, 0);
}

}  // namespace kvds
