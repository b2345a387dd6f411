#pragma once

#include <cstdint>
#include <memory>

namespace kvds {

/// A heap buffer whose start is aligned for a drive's transfers.
class CAlignedBuffer {
public:
    /// The alignment is rounded down to a power of two from 4 to 65536. When the memory cannot be had, the data is
    /// null and the padded size 0.
    CAlignedBuffer(std::uint32_t size, bool zeroFill, std::uint32_t alignment);

    std::uint8_t* GetData() const { return data_; }

    /// The bytes that may be used: the size first asked for, rounded up to a multiple of 4.
    std::uint32_t GetPaddedSize() const { return paddedSize_; }

    std::uint32_t GetSize() const { return size_; }

    /// Only notes the size; the buffer stays as it is.
    void SetSize(std::uint32_t size) { size_ = size; }

private:
    std::unique_ptr<std::uint8_t[]> allocation_;
    std::uint8_t* data_ = nullptr;
    std::uint32_t size_;
    std::uint32_t paddedSize_ = 0;
};

}  // namespace kvds
