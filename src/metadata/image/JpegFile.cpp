/*
 * Reads the EXIF properties of a JPEG stream and rewrites them through a draft. A write plans the
 * edits, builds a new segment, copies the original's bytes around it into the draft, and reads the
 * draft back. The commit comes last, and only when the properties read back equal those expected.
 */
#include "metadata/image/JpegFile.h"

#include <shlwapi.h>

#include <algorithm>

#include "foundation/streams/ReadBytes.h"
#include "metadata/image/JpegHead.h"

namespace kvds {
namespace {

HRESULT CopyRange(CStreamWrapper& source, std::uint64_t start, std::uint64_t end, IStream* target) {
    constexpr std::uint64_t BlockSize = 64 * 1024;
    // Copies the half-open range in blocks: 150,000 bytes go as 65,536, 65,536 and 18,928. An
    // empty range, with start equal to end, writes nothing and succeeds.
    for (std::uint64_t position = start; position < end; position += BlockSize) {
        const auto block = ReadBytesAt(source, position, static_cast<std::size_t>(std::min(BlockSize, end - position)));
        if (block.empty()) return E_FAIL;
        RETURN_IF_FAILED(WriteStreamFully(target, block.data(), static_cast<ULONG>(block.size())));
    }
    return S_OK;
}

HRESULT WriteDraft(const FileReplacement& file, const JpegHead& head, ByteSpan segment) {
    CStreamWrapper original(file.GetOriginal());
    const std::int64_t size = original.GetSize();
    // Catches a segment length that points past the end of the file, and keeps a negative size
    // from turning into a huge unsigned end in the last copy.
    if (size < static_cast<std::int64_t>(head.exifEnd)) return E_FAIL;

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
    const auto head = ReadJpegHead(CStreamWrapper(draft.Get()));
    // IsEditable must come before the dereference, as it is what checks that exif holds a block.
    return head && head->IsEditable() && ImageProperties(*head->exif) == expected;
}

}  // namespace

std::optional<ImageProperties> ReadJpegProperties(CStreamWrapper stream) {
    const auto head = ReadJpegHead(stream);
    if (!head) return std::nullopt;
    // A damaged EXIF block reads as no properties at all; only a stream without a JPEG head gives
    // nothing.
    return head->exif ? ImageProperties(*head->exif) : ImageProperties();
}

HRESULT WriteJpegProperties(FileReplacement& file, const CMetaDataSection& section, const CMetaDataKeys& derived) {
    const auto head = ReadJpegHead(CStreamWrapper(file.GetOriginal()));
    if (!head || !head->IsEditable()) return E_FAIL;

    const ImageProperties properties(*head->exif);
    std::vector<ExifEdit> edits;
    RETURN_IF_FAILED(properties.PlanEdits(section, derived, edits));
    if (edits.empty()) return S_OK;
    const auto segment = MakeExifSegment(head->exif->Edited(edits));
    if (!segment) return E_FAIL;

    RETURN_IF_FAILED(file.CreateDraft());
    if (FAILED(WriteDraft(file, *head, *segment))) return E_FAIL;
    return ReadsBack(file.GetDraftPath(), properties.Edited(edits)) ? file.Commit() : E_FAIL;
}

}  // namespace kvds
