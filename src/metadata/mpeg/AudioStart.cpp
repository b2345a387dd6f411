#include "metadata/mpeg/AudioStart.h"

#include <algorithm>
#include <optional>

#include "metadata/id3/Id3v2Format.h"
#include "metadata/id3/Id3v2Tag.h"
#include "metadata/mime/FormatSignatures.h"
#include "metadata/mpeg/AudioFrame.h"

namespace kvds {
namespace {

/// Of a stream that does not tell its size, no more is passed over unseen than the largest tag that is read.
constexpr auto LargestTag = static_cast<std::int64_t>(Id3v2HeaderSize + CId3v2Tag::MaxSize + Id3v2FooterSize);

std::optional<Id3v2Header> ParseTagHeader(ByteSpan bytes) {
    if (bytes.size() < Id3v2HeaderSize || !BeginsWith(bytes, Id3v2Magic)) return std::nullopt;
    return Id3v2Header::Parse(bytes);
}

/// A tag amid other data is passed over only when its header is sound: "ID3" alone is three bytes of anything.
bool IsSoundTagHeader(ByteSpan bytes, const Id3v2Header& header) {
    const ByteSpan size = bytes.subspan(Id3v2HeaderSize - sizeof(std::uint32_t), sizeof(std::uint32_t));
    return header.IsReadable() && std::ranges::all_of(size, [](std::uint8_t byte) { return byte < 0x80; });
}

/// Moves the reader, which began at `base` of the stream, on to `position`: a stream of a known size is seeked, else
/// read through.
void MoveTo(CStreamWrapper& stream, CStreamBitReader& bits, std::int64_t streamSize, std::int64_t& base,
            std::int64_t position) {
    if (streamSize > 0 && stream.SeekTo(static_cast<std::uint64_t>(position))) {
        bits = CStreamBitReader(stream.Get());
        base = position;
    } else {
        bits.SkipBits(BytesToBits(position - base) - bits.GetBitPosition());
    }
}

}  // namespace

std::int64_t SkipLeadingTags(CStreamWrapper& stream, CStreamBitReader& bits, std::int64_t streamSize) {
    constexpr int MaxTags = 8;  // Careless programs put a new tag in front of the old one.
    const std::int64_t reach = streamSize > 0 ? streamSize : LargestTag;
    std::int64_t base = 0;
    std::int64_t skipped = 0;
    for (int tag = 0; tag < MaxTags; ++tag) {
        const auto header = ParseTagHeader(bits.PeekBytes(Id3v2HeaderSize));
        if (!header) break;
        const bool hasFooter = header->version >= 4 && (header->flags & Id3v2Header::Footer);
        const auto size = static_cast<std::int64_t>(Id3v2HeaderSize + header->size);
        if (skipped + size + static_cast<std::int64_t>(hasFooter ? Id3v2FooterSize : 0) > reach) break;
        MoveTo(stream, bits, streamSize, base, skipped += size);
        // A footer that the flags announce but that is not there is none: what stands there is the audio, or the
        // start of another format.
        if (hasFooter && BeginsWith(bits.PeekBytes(Id3v2FooterSize), Id3v2FooterMagic)) {
            bits.SkipBits(BytesToBits(Id3v2FooterSize));
            skipped += Id3v2FooterSize;
        }
    }
    return skipped;
}

bool HoldsOtherFormat(CStreamWrapper stream, std::uint64_t from) {
    const std::int64_t streamSize = std::max<std::int64_t>(stream.GetSize(), 0);
    if (!stream.SeekTo(from)) return false;
    CStreamBitReader bits(stream.Get());
    auto base = static_cast<std::int64_t>(from);
    std::int64_t left = RunSearchWindow;
    std::int64_t stretchStart = 0;
    // Where the content begins, which zeros and further tags right behind the tags in front move on.
    auto contentStart = static_cast<std::int64_t>(from);
    bits.SetBitLimit(BytesToBits(left));
    while (!bits.IsAtEnd()) {
        const ByteSpan head = bits.PeekBytes(OtherFormatReach);
        const std::int64_t position = base + bits.GetBitPosition() / 8;
        const bool beginsContent = position == contentStart;
        if (const auto tag = ParseTagHeader(head); tag && IsSoundTagHeader(head, *tag)) {
            const std::int64_t end = position + static_cast<std::int64_t>(Id3v2HeaderSize + tag->size);
            if (streamSize > 0 ? end <= streamSize : end - position <= LargestTag) {
                if (beginsContent) contentStart = end;
                left -= (bits.GetBitPosition() - stretchStart) / 8;
                MoveTo(stream, bits, streamSize, base, end);
                stretchStart = bits.GetBitPosition();
                bits.SetBitLimit(stretchStart + BytesToBits(left));
                continue;
            }
        }
        const ContentPlace place{static_cast<std::uint64_t>(position), static_cast<std::uint64_t>(streamSize),
                                 beginsContent};
        if (IsOtherFormatAt(head, place)) return true;
        if (beginsContent && !head.empty() && head.front() == 0) ++contentStart;
        const auto frame = ParseAudioFrame(head);
        if (frame && BeginsRunOfFrames(bits, *frame, RunOfFrames)) return false;
        bits.SkipBits(8);
    }
    return false;
}

bool HoldsOtherFormat(CStreamWrapper stream) {
    if (!stream.SeekTo(0)) return false;
    CStreamBitReader bits(stream.Get());
    const std::int64_t tagsSize = SkipLeadingTags(stream, bits, std::max<std::int64_t>(stream.GetSize(), 0));
    return HoldsOtherFormat(stream, static_cast<std::uint64_t>(tagsSize));
}

}  // namespace kvds
