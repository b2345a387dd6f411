#pragma once

#include <cstdint>
#include <memory>
#include <new>

namespace kvds {

/// Owns uninitialised bytes. It is empty when memory has run out, so that code which must not throw can use it.
class CByteArrayHolder {
public:
    CByteArrayHolder() = default;
    explicit CByteArrayHolder(std::size_t size) : bytes_(new (std::nothrow) std::uint8_t[size]) {}

    explicit operator bool() const { return bytes_ != nullptr; }
    std::uint8_t* Get() const { return bytes_.get(); }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace kvds
