/*
 * Reads page headers and segment tables without the data behind them, and lets a packet scattered
 * over several pages be read as one run of bytes. ReadOggPage yields the extents; COggPacketReader
 * walks a list of them and seeks only when bytes are wanted, so skipping megabytes costs no
 * reading.
 */
#include "metadata/readers/OggPages.h"

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"

namespace kvds {

std::optional<OggPage> ReadOggPage(CStreamWrapper& stream, std::uint64_t position) {
    constexpr std::size_t HeaderSize = 27;
    constexpr std::uint8_t BeginningOfStream = 0x02;
    constexpr std::uint8_t PacketGoesOn = 255;

    if (!stream.SeekTo(position)) return std::nullopt;
    const auto header = ReadUpTo(stream, HeaderSize);
    ByteReader in(header);
    OggPage page;
    page.hasCapturePattern = in.FourCC() == "OggS";
    in.Skip(1);  // version
    page.beginsStream = in.U8() == BeginningOfStream;
    in.Skip(sizeof(std::uint64_t));  // granule position
    page.serialNumber = in.U32LE();
    in.Skip(2 * sizeof(std::uint32_t));  // sequence number, checksum
    const std::uint8_t segmentCount = in.U8();
    const auto segments = ReadUpTo(stream, segmentCount);
    if (!in.Ok() || segments.size() != segmentCount) return std::nullopt;

    page.data.position = position + HeaderSize + segmentCount;
    for (const std::uint8_t size : segments) {
        page.data.size += size;
        // A size below 255 ends a packet: sizes 255, 255, 40, 100 give firstPacketEnd 550 and
        // data.size 650. With 255s alone the packet goes on to a later page and firstPacketEnd
        // stays empty.
        if (size != PacketGoesOn && !page.firstPacketEnd) page.firstPacketEnd = page.data.size;
    }
    return page;
}

std::string COggPacketReader::Text(std::uint32_t count) {
    // Checked before the string is allocated, so a huge claimed length costs no memory. Skipped
    // bytes do not count against this budget.
    ok_ = ok_ && count <= readable_;
    if (!ok_) return {};
    readable_ -= count;
    std::string text(count, '\0');
    Advance(count, text.data());
    return ok_ ? text : std::string();
}

std::uint32_t COggPacketReader::U32LE() {
    const std::string bytes = Text(sizeof(std::uint32_t));
    return ByteReader({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).U32LE();
}

void COggPacketReader::Advance(std::uint32_t count, char* into) {
    while (ok_ && count > 0 && !pieces_.empty()) {
        const OggExtent& piece = pieces_.front();
        // For 20 bytes at offset 90 of a 100-byte piece, this round takes 10 and the next takes 10
        // from the following piece.
        const std::uint32_t step = std::min(count, piece.size - offset_);
        if (into) {
            ok_ = stream_.SeekTo(piece.position + offset_) && stream_.Read(into, step) == step;
            into += step;
        }
        count -= step;
        offset_ += step;
        if (offset_ == piece.size) {
            pieces_ = pieces_.subspan(1);
            offset_ = 0;
        }
    }
    // Running out of pieces early fails the reader, for skips as well as reads.
    ok_ = ok_ && count == 0;
}

}  // namespace kvds
