#include "metadata/mpeg/AudioEnd.h"

#include <algorithm>
#include <cctype>

#include "foundation/streams/ReadBytes.h"
#include "metadata/id3/Id3v2Format.h"

namespace kvds {
namespace {

/// Taggers that append a tag of their own to a file that has one stack them.
constexpr int MaxTags = 8;

// APE tags: a footer ends them, and a header may begin them.
constexpr std::uint32_t ApeVersions[] = {1000, 2000};
constexpr std::uint32_t ApeHasHeader = 1u << 31;
constexpr std::uint32_t ApeIsHeader = 1u << 29;

// Lyrics3: version 1 ends with its mark, version 2 with its size in six digits and then its mark.
constexpr std::string_view Lyrics3Begin = "LYRICSBEGIN";
constexpr std::string_view Lyrics3v1End = "LYRICSEND";
constexpr std::string_view Lyrics3v2End = "LYRICS200";
constexpr std::size_t Lyrics3v2SizeDigits = 6;
constexpr std::size_t Lyrics3v1MaxLyrics = 5100;

/// What the tail must hold for every test below but that of Lyrics3 version 1.
constexpr std::size_t TailSize = Id3v1Size;

std::uint64_t ApeTagSize(ByteSpan footer) {
    ByteReader in(footer);
    if (in.Text(ApeTagMagic.size()) != ApeTagMagic) return 0;
    const std::uint32_t version = in.U32LE();
    const std::uint32_t size = in.U32LE();  // of the items and the footer
    in.Skip(4);                             // the count of items
    const std::uint32_t flags = in.U32LE();
    if (!in.Ok() || std::ranges::count(ApeVersions, version) == 0 || (flags & ApeIsHeader) || size < footer.size())
        return 0;
    return size + ((flags & ApeHasHeader) ? ApeTagFooterSize : 0);
}

std::uint64_t Id3v2TagSize(ByteSpan footer) {
    const ByteSpan size = footer.last(sizeof(std::uint32_t));
    if (!BeginsWith(footer, Id3v2FooterMagic) ||
        std::ranges::any_of(size, [](std::uint8_t byte) { return byte >= 0x80; }))
        return 0;
    return Id3v2HeaderSize + Id3v2Header::Parse(footer).size + Id3v2FooterSize;
}

std::uint64_t Lyrics3v2Size(ByteSpan tail) {
    if (!BeginsWith(tail.last(Lyrics3v2End.size()), Lyrics3v2End)) return 0;
    const ByteSpan digits = tail.last(Lyrics3v2End.size() + Lyrics3v2SizeDigits).first(Lyrics3v2SizeDigits);
    if (!std::ranges::all_of(digits, [](std::uint8_t digit) { return std::isdigit(digit); })) return 0;
    std::uint64_t size = 0;
    for (const std::uint8_t digit : digits) size = size * 10 + (digit - '0');
    return size + Lyrics3v2SizeDigits + Lyrics3v2End.size();
}

/// Version 1 states no size: it begins at the last of its begin marks before its end.
std::uint64_t Lyrics3v1Size(CStreamWrapper& stream, std::uint64_t end, std::uint64_t room) {
    const std::size_t reach = static_cast<std::size_t>(
        std::min<std::uint64_t>(room, Lyrics3Begin.size() + Lyrics3v1MaxLyrics + Lyrics3v1End.size()));
    const auto bytes = ReadBytesAt(stream, end - reach, reach);
    const std::string_view text = ByteReader(bytes).Text(bytes.size());
    const std::size_t begin = text.rfind(Lyrics3Begin);
    return begin == text.npos ? 0 : text.size() - begin;
}

/// The size of the tag that ends at `end`, or 0 when none does or when it would begin more than `room` before it.
std::uint64_t TagSizeBefore(CStreamWrapper& stream, std::uint64_t end, std::uint64_t room) {
    if (room < TailSize) return 0;
    const auto tail = ReadBytesAt(stream, end - TailSize, TailSize);
    if (tail.empty()) return 0;
    const ByteSpan bytes(tail);

    // An ID3v1 block's three letters may by chance stand within another tag's end, so those come first.
    std::uint64_t size = ApeTagSize(bytes.last(ApeTagFooterSize));
    if (size == 0) size = Id3v2TagSize(bytes.last(Id3v2FooterSize));
    if (size == 0) size = Lyrics3v2Size(bytes);
    if (size == 0 && BeginsWith(bytes.last(Lyrics3v1End.size()), Lyrics3v1End)) size = Lyrics3v1Size(stream, end, room);
    if (size == 0 && BeginsWith(bytes, Id3v1Magic)) size = Id3v1Size;
    return size <= room ? size : 0;
}

}  // namespace

std::uint64_t FindAudioEnd(CStreamWrapper stream, std::uint64_t size, std::uint64_t audioStart) {
    std::uint64_t end = size;
    for (int tag = 0; tag < MaxTags && end > audioStart; ++tag) {
        const std::uint64_t tagSize = TagSizeBefore(stream, end, end - audioStart);
        if (tagSize == 0) break;
        end -= tagSize;
    }
    return end;
}

}  // namespace kvds
