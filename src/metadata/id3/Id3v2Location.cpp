/*
 * Finds where a tag's header lies, either by searching forward from a position or by working back
 * from a footer at the end of the stream. The backward way computes where the header should be and
 * then hands over to the forward search to confirm it. Finding no tag is a success with an empty
 * offset.
 */
#include "metadata/id3/Id3v2Location.h"

#include <algorithm>
#include <array>

#include "metadata/engine/StreamEditor.h"
#include "metadata/id3/Id3v2Format.h"

namespace kvds {
namespace {

constexpr std::size_t SearchSize = 4096;

/// The stream's last bytes from the footer on; empty when there is no footer among them.
ByteSpan FindFooter(ByteSpan tail) {
    if (BeginsWith(tail.last(Id3v2FooterSize), Id3v2FooterMagic)) return tail.last(Id3v2FooterSize);
    const bool isBeforeId3v1 = BeginsWith(tail, Id3v2FooterMagic) && BeginsWith(tail.last(Id3v1Size), Id3v1Magic);
    // Returns the ID3v1 block along with the footer, so that the size of the result is the
    // distance from the footer to the end of the stream.
    return isBeforeId3v1 ? tail : ByteSpan();
}

}  // namespace

std::optional<std::size_t> FindId3Header(ByteSpan bytes) {
    const std::string_view text = ByteReader(bytes).Text(bytes.size());
    for (std::size_t index = 0; (index = text.find(Id3v2Magic, index)) != text.npos; ++index) {
        const std::size_t version = index + Id3v2Magic.size();
        // An "ID3" at the very end has no version byte after it and does not count.
        if (version < bytes.size() && IsKnownId3v2Version(bytes[version])) return index;
    }
    return std::nullopt;
}

HRESULT LocateTagAtPosition(CStreamWrapper stream, std::uint64_t position, std::optional<std::uint64_t>& offset) {
    offset.reset();
    if (!stream.SeekTo(position)) return stream.GetLastResult();
    std::array<std::uint8_t, SearchSize> bytes;
    const std::int64_t count = stream.Read(bytes.data(), bytes.size());
    if (count < 0) return stream.GetLastResult();
    if (const auto index = FindId3Header({bytes.data(), static_cast<std::size_t>(count)})) offset = position + *index;
    return S_OK;
}

HRESULT LocateAppendedTag(const CStreamWrapper& stream, std::optional<std::uint64_t>& offset) {
    offset.reset();
    CStreamEditor content(stream);
    std::uint64_t size = 0;
    RETURN_IF_FAILED(content.GetSize(size));
    std::array<std::uint8_t, Id3v2FooterSize + Id3v1Size> tail{};
    RETURN_IF_FAILED(content.ReadTail(size, tail));

    const ByteSpan footer = FindFooter(tail);
    if (footer.empty()) return S_OK;
    // For a body of 1000 bytes this is 10 + 1000 + 10 = 1020, or 10 + 1000 + 138 = 1148 with an
    // ID3v1 block behind.
    const std::uint64_t distance = Id3v2HeaderSize + Id3v2Header::Parse(footer).size + footer.size();
    // A footer that claims more than the stream holds counts as no tag; the subtraction would wrap
    // around.
    return distance <= size ? LocateTagAtPosition(stream, size - distance, offset) : S_OK;
}

}  // namespace kvds
