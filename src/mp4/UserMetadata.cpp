/*
 * Reads and writes tables of metadata entries, each with its own size in front. The short variant
 * reads the same layout and then limits and terminates the data.
 */
#include "mp4/UserMetadata.h"

#include <utility>

namespace kvds::mp4 {
namespace {

constexpr std::uint16_t EntryHeaderSize = 10;
constexpr std::size_t MaxShortDataSize = 32;

}  // namespace

void MetadataTable::Read(Reader& in) {
    for (std::uint16_t left = in.U16(); left > 0; --left) {
        Entry entry;
        const std::uint16_t size = in.U16();
        in.Fields(entry.type, entry.language, entry.value);
        if (in.Failed()) return;
        // The size includes the header, so a smaller one would make the data length negative.
        Require(size >= EntryHeaderSize, MP4Malformed);
        entry.data = in.Take(size - EntryHeaderSize);
        if (!in.Failed()) entries.push_back(std::move(entry));
    }
}

void MetadataTable::Write(Writer& out) {
    out.U16(entries.size());
    for (Entry& entry : entries) {
        const std::size_t size = EntryHeaderSize + entry.data.size();
        // The size field has 16 bits, which leaves at most 65525 bytes of data.
        Require(std::in_range<std::uint16_t>(size), MP4Missing);
        out.U16(size);
        out.Fields(entry.type, entry.language, entry.value, entry.data);
    }
}

void ShortMetadataTable::Read(Reader& in) {
    MetadataTable::Read(in);
    for (Entry& entry : entries) {
        Require(!entry.data.empty() && entry.data.size() <= MaxShortDataSize, MP4Malformed);
        // The final byte gives way to a NUL, which is why empty data is refused first.
        entry.data.back() = 0;
    }
}

}  // namespace kvds::mp4
