/*
 * Stores the content as a run of filled_ bytes that ends just before end_ and may wrap round the
 * storage, with the unread bytes last. Positions are therefore counted back from end_.
 */
#include "access/streams/ByteRing.h"

#include <algorithm>
#include <utility>

namespace kvds {

void ByteRing::Append(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const std::size_t beforeWrap = std::min(bytes.size(), capacity_ - end_);
    std::ranges::copy(bytes.first(beforeWrap), storage_.Get() + end_);
    std::ranges::copy(bytes.subspan(beforeWrap), storage_.Get());
    end_ = (end_ + bytes.size()) % capacity_;
    unread_ += bytes.size();
    filled_ = std::min(filled_ + bytes.size(), capacity_);
}

void ByteRing::Peek(std::span<std::uint8_t> bytes) const {
    CopyOut(unread_, bytes);
}

bool ByteRing::Resize(std::size_t capacity) {
    CByteArrayHolder storage(capacity);
    if (!storage) return false;
    if (capacity < filled_) Clear();
    CopyOut(filled_, {storage.Get(), filled_});
    storage_ = std::move(storage);
    capacity_ = capacity;
    // A ring that is exactly full goes on at 0, because end_ has to stay below the capacity.
    end_ = filled_ < capacity ? filled_ : 0;
    return true;
}

void ByteRing::CopyOut(std::size_t beforeEnd, std::span<std::uint8_t> bytes) const {
    if (bytes.empty()) return;
    // Adding the capacity first keeps the unsigned difference from wrapping: with capacity 8, end_
    // 2 and beforeEnd 5 the start is 5, and 5 bytes come as 3 up to the wrap and 2 from index 0.
    const std::size_t start = (end_ + capacity_ - beforeEnd) % capacity_;
    const std::size_t beforeWrap = std::min(bytes.size(), capacity_ - start);
    std::copy_n(storage_.Get() + start, beforeWrap, bytes.data());
    std::copy_n(storage_.Get(), bytes.size() - beforeWrap, bytes.data() + beforeWrap);
}

}  // namespace kvds
