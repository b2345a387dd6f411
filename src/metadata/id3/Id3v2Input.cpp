/*
 * Buffers a tag's body in a window that starts at or before the cursor and is filled from the
 * stream on demand.
 */
#include "metadata/id3/Id3v2Input.h"

#include <algorithm>
#include <utility>

#include "metadata/id3/Id3v2Format.h"

namespace kvds {
namespace {

/// Enough for all the texts of most tags.
constexpr std::size_t ReadAhead = 4096;

}  // namespace

ByteSpan CId3v2Input::Peek(std::size_t count) {
    if (count > remaining_) return {};
    while (window_.size() - start_ < count) {
        window_.erase(window_.begin(), window_.begin() + std::exchange(start_, 0));
        const std::size_t held = window_.size();
        // Each pass at least doubles what is held, within the tag: for 20000 bytes the window
        // grows to 4096, 8192, 16384 and 32768.
        window_.resize(std::min(remaining_, held + std::max(held, ReadAhead)));
        if (FAILED(stream_.ReadAt(offset_ + held, std::span(window_).subspan(held)))) {
            window_.resize(held);
            return {};
        }
    }
    return ByteSpan(window_).subspan(start_, count);
}

ByteSpan CId3v2Input::Take(std::size_t count) {
    const ByteSpan bytes = Peek(count);
    // After a failed Peek this skips nothing, so the cursor stays put.
    Skip(bytes.size());
    return bytes;
}

bool CId3v2Input::Skip(std::size_t count) {
    if (count > remaining_) return false;
    offset_ += count;
    remaining_ -= count;
    start_ = std::min(start_ + count, window_.size());
    return true;
}

bool CId3v2Input::ResynchroniseRest() {
    // With everything in the window, later calls never go back to the stream for bytes still
    // unsynchronised.
    if (Peek(remaining_).size() != remaining_) return false;
    Resynchronise(std::span(window_).subspan(start_));
    return true;
}

}  // namespace kvds
