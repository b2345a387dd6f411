#include "metadata/mpeg/AudioStart.h"

#include <algorithm>

#include "metadata/id3/Id3v2Format.h"
#include "metadata/id3/Id3v2Tag.h"

namespace kvds {
namespace {

/// The whole size of the ID3v2 tag that the reader stands at, or 0.
std::int64_t PeekTagSize(CStreamBitReader& bits) {
    const ByteSpan bytes = bits.PeekBytes(Id3v2HeaderSize);
    if (bytes.size() < Id3v2HeaderSize || !BeginsWith(bytes, Id3v2Magic)) return 0;
    const auto header = Id3v2Header::Parse(bytes);
    const bool hasFooter = header.version >= 4 && (header.flags & Id3v2Header::Footer);
    return Id3v2HeaderSize + header.size + (hasFooter ? Id3v2FooterSize : 0);
}

}  // namespace

std::int64_t SkipLeadingTags(CStreamWrapper& stream, CStreamBitReader& bits, std::int64_t streamSize) {
    constexpr int MaxTags = 8;  // Careless programs put a new tag in front of the old one.
    // Of a stream that does not tell its size, no more is passed over unseen than the largest tag that is read.
    constexpr auto LargestTag = static_cast<std::int64_t>(Id3v2HeaderSize + CId3v2Tag::MaxSize + Id3v2FooterSize);
    const std::int64_t reach = streamSize > 0 ? streamSize : LargestTag;
    std::int64_t skipped = 0;
    for (int tag = 0; tag < MaxTags; ++tag) {
        const std::int64_t size = PeekTagSize(bits);
        if (size == 0 || skipped + size > reach) break;
        skipped += size;
        if (streamSize > 0 && stream.SeekTo(skipped)) {
            bits = CStreamBitReader(stream.Get());
        } else {
            bits.SkipBits(BytesToBits(size));
        }
    }
    return skipped;
}

bool BeginsAsFlac(CStreamWrapper stream) {
    CStreamBitReader bits(stream.Get());
    SkipLeadingTags(stream, bits, std::max<std::int64_t>(stream.GetSize(), 0));
    return bits.PeekBits(32) == FlacId;
}

}  // namespace kvds
