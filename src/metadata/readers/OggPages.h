#pragma once

// The framing of RFC 3533, read so that what is not wanted is sought over.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// A stretch of the file.
struct OggExtent {
    std::uint64_t position = 0;
    std::uint32_t size = 0;
};

struct OggPage {
    std::uint64_t End() const { return data.position + data.size; }

    bool hasCapturePattern = false;
    /// It has that flag and no other.
    bool beginsStream = false;
    std::uint32_t serialNumber = 0;
    OggExtent data;
    /// The size of the data up to the first end of a packet, if one ends on this page.
    std::optional<std::uint32_t> firstPacketEnd;
};

/// Reads the header and the segment table at the position, and leaves the stream at the page's data.
std::optional<OggPage> ReadOggPage(CStreamWrapper& stream, std::uint64_t position);

/// A cursor over a packet that lies in pieces on its pages. Like ByteReader, it fails for good at the end.
class COggPacketReader {
public:
    /// Stream and pieces must outlive it.
    COggPacketReader(CStreamWrapper& stream, std::span<const OggExtent> pieces) : stream_(stream), pieces_(pieces) {}

    bool Ok() const { return ok_; }

    void Skip(std::uint32_t count) { Advance(count, nullptr); }
    std::string Text(std::uint32_t count);
    std::uint32_t U32LE();

private:
    /// However many fields a hostile packet claims, no more than this is read of it.
    static constexpr std::uint32_t MaxBytesRead = 1 << 20;

    void Advance(std::uint32_t count, char* into);

    CStreamWrapper& stream_;
    std::span<const OggExtent> pieces_;
    /// Into the first of the pieces.
    std::uint32_t offset_ = 0;
    std::uint32_t readable_ = MaxBytesRead;
    bool ok_ = true;
};

}  // namespace kvds
