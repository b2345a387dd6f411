#pragma once

#include "metadata/engine/StreamEditor.h"

namespace kvds {

/// A cursor over the body of a tag that reads the stream only where it is looked at, so that a picture can be passed
/// over. Its memory grows with the bytes that arrive, not with what a size field claims.
class CId3v2Input {
public:
    CId3v2Input(const CStreamWrapper& stream, std::uint64_t offset, std::size_t size)
        : stream_(stream), offset_(offset), remaining_(size) {}

    std::size_t Remaining() const { return remaining_; }

    /// The next bytes, valid until the next call; empty when they cannot all be had.
    ByteSpan Peek(std::size_t count);
    /// The same, and moves past them.
    ByteSpan Take(std::size_t count);
    bool Skip(std::size_t count);

    /// Reads all that remains and undoes its unsynchronisation.
    bool ResynchroniseRest();

private:
    CStreamEditor stream_;
    std::uint64_t offset_;
    std::size_t remaining_;

    std::vector<std::uint8_t> window_;
    /// Where in the window the cursor is.
    std::size_t start_ = 0;
};

}  // namespace kvds
