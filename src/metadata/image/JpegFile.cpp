#include "metadata/image/JpegFile.h"

#include <shlwapi.h>

#include <algorithm>
#include <array>

namespace kvds {
namespace {

constexpr std::uint8_t MarkerPrefix = 0xFF;
constexpr std::uint8_t FirstSegmentMarker = 0xC0;
constexpr std::uint8_t FirstRestart = 0xD0;
constexpr std::uint8_t StartOfImage = 0xD8;
constexpr std::uint8_t StartOfScan = 0xDA;
constexpr std::uint8_t App0 = 0xE0;
constexpr std::uint8_t App1 = 0xE1;

constexpr std::size_t MarkerSize = 2;
/// A segment's length counts itself, but not the marker.
constexpr std::size_t LengthSize = 2;
constexpr std::size_t MaxLength = 0xFFFF;
constexpr std::string_view ExifSignature{"Exif\0\0", 6};
constexpr std::size_t ExifPreambleSize = MarkerSize + LengthSize + ExifSignature.size();

/// What the segments before the picture data tell.
struct JpegHead {
    /// Where the first EXIF segment lies, or else where one belongs.
    std::uint64_t exifStart = MarkerSize;
    std::uint64_t exifEnd = MarkerSize;
    /// Nothing when the segment is damaged.
    std::optional<ExifBlock> exif = ExifBlock();
    unsigned exifSegments = 0;
    /// Whether the segments follow each other without a gap, up to the picture data.
    bool isWhole = false;

    /// With a second EXIF segment the block may go on there, and then cannot be appended to.
    bool IsEditable() const { return isWhole && exif && exifSegments <= 1; }
};

bool ReadAt(CStreamWrapper& stream, std::uint64_t position, std::span<std::uint8_t> bytes) {
    return stream.SeekTo(position) && stream.Read(bytes.data(), std::ssize(bytes)) == std::ssize(bytes);
}

std::optional<ExifBlock> ReadExifBlock(CStreamWrapper& stream, const JpegHead& head) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(head.exifEnd - head.exifStart) - ExifPreambleSize);
    return ReadAt(stream, head.exifStart + ExifPreambleSize, bytes) ? ExifBlock::Parse(std::move(bytes)) : std::nullopt;
}

constexpr bool HasLength(std::uint8_t marker) {
    return marker >= StartOfScan || (marker >= FirstSegmentMarker && marker < FirstRestart);
}

std::optional<JpegHead> ReadHead(CStreamWrapper stream) {
    std::array<std::uint8_t, MarkerSize> start;
    if (!ReadAt(stream, 0, start) || start != std::array{MarkerPrefix, StartOfImage}) return std::nullopt;

    JpegHead head;
    std::array<std::uint8_t, ExifPreambleSize> preamble;
    for (std::uint64_t position = MarkerSize; !head.isWhole && ReadAt(stream, position, preamble);) {
        ByteReader in(preamble);
        if (in.U8() != MarkerPrefix) break;
        const std::uint8_t marker = in.U8();
        if (marker == MarkerPrefix) {  // Any marker may follow fill bytes.
            ++position;
            continue;
        }
        const std::size_t size = MarkerSize + in.U16BE();
        if (!HasLength(marker) || size < MarkerSize + LengthSize) break;

        // Some cameras put another value in the signature's second zero.
        const bool isExif = marker == App1 && size >= ExifPreambleSize && in.Text(5) == ExifSignature.substr(0, 5);
        if (isExif && head.exifSegments++ == 0) {
            head.exifStart = position;
            head.exifEnd = position + size;
            head.exif = ReadExifBlock(stream, head);
        } else if (marker == App0 && head.exifSegments == 0 && head.exifStart == position) {
            head.exifStart = head.exifEnd = position + size;  // JFIF segments must stay the first.
        }
        head.isWhole = marker == StartOfScan;
        position += size;
    }
    return head;
}

HRESULT CopyRange(CStreamWrapper& source, std::uint64_t start, std::uint64_t end, IStream* target) {
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (std::uint64_t position = start; position < end; position += buffer.size()) {
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - position)));
        if (!ReadAt(source, position, buffer)) return E_FAIL;
        RETURN_IF_FAILED(WriteStreamFully(target, buffer.data(), static_cast<ULONG>(buffer.size())));
    }
    return S_OK;
}

/// Nothing when the block is too large for a segment.
std::optional<std::vector<std::uint8_t>> MakeExifSegment(const std::vector<std::uint8_t>& block) {
    const std::size_t length = LengthSize + ExifSignature.size() + block.size();
    if (length > MaxLength) return std::nullopt;
    std::vector<std::uint8_t> segment{MarkerPrefix, App1, HIBYTE(length), LOBYTE(length)};
    std::ranges::copy(ExifSignature, std::back_inserter(segment));
    std::ranges::copy(block, std::back_inserter(segment));
    return segment;
}

HRESULT WriteDraft(const FileReplacement& file, const JpegHead& head, ByteSpan segment) {
    CStreamWrapper original(file.GetOriginal());
    const std::int64_t size = original.GetSize();
    if (size < 0) return E_FAIL;

    ComPtr<IStream> draft;
    RETURN_IF_FAILED(SHCreateStreamOnFileW(file.GetDraftPath().c_str(), STGM_WRITE | STGM_SHARE_EXCLUSIVE, &draft));
    RETURN_IF_FAILED(CopyRange(original, 0, head.exifStart, draft.Get()));
    RETURN_IF_FAILED(WriteStreamFully(draft.Get(), segment.data(), static_cast<ULONG>(segment.size())));
    RETURN_IF_FAILED(CopyRange(original, head.exifEnd, size, draft.Get()));
    return draft->Commit(STGC_DEFAULT);
}

bool ReadsBack(const std::wstring& path, const ImageProperties& expected) {
    ComPtr<IStream> draft;
    if (FAILED(SHCreateStreamOnFileW(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, &draft))) return false;
    const auto head = ReadHead(CStreamWrapper(draft.Get()));
    return head && head->IsEditable() && ImageProperties(*head->exif) == expected;
}

}  // namespace

std::optional<ImageProperties> ReadJpegProperties(CStreamWrapper stream) {
    const auto head = ReadHead(stream);
    if (!head) return std::nullopt;
    return head->exif ? ImageProperties(*head->exif) : ImageProperties();
}

HRESULT WriteJpegProperties(FileReplacement& file, const CMetaDataSection& section) {
    const auto head = ReadHead(CStreamWrapper(file.GetOriginal()));
    if (!head || !head->IsEditable()) return E_FAIL;

    const ImageProperties properties(*head->exif);
    std::vector<ExifEdit> edits;
    RETURN_IF_FAILED(properties.PlanEdits(section, edits));
    if (edits.empty()) return S_OK;
    const auto segment = MakeExifSegment(head->exif->Edited(edits));
    if (!segment) return E_FAIL;

    RETURN_IF_FAILED(file.CreateDraft());
    if (FAILED(WriteDraft(file, *head, *segment))) return E_FAIL;
    return ReadsBack(file.GetDraftPath(), properties.Edited(edits)) ? file.Commit() : E_FAIL;
}

}  // namespace kvds
