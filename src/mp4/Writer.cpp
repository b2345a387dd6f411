#include "mp4/Writer.h"

#include "mp4/Arithmetic.h"
#include "mp4/Error.h"

namespace kvds::mp4 {

void Writer::Number(std::uint64_t value, std::size_t width) {
    while (width-- > 0) bytes_.push_back(static_cast<std::uint8_t>(value >> 8 * width));
}

void Writer::Text(std::string_view text) {
    Append(text);
    U8(0);
}

std::size_t Writer::BeginBox(const BoxType& type) {
    const std::size_t start = bytes_.size();
    U32(0);
    Fields(type.code);
    if (type.IsExtended()) Fields(type.extension);
    return start;
}

void Writer::FinishBox(std::size_t start) {
    const std::size_t size = bytes_.size() - start;
    Require(!Needs64Bits(size), MP4OutOfMemory);
    std::ranges::copy(Encode(static_cast<std::uint32_t>(size)), &bytes_[start]);
}

}  // namespace kvds::mp4
