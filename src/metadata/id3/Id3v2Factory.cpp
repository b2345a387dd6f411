#include "metadata/id3/Id3v2Factory.h"

#include "foundation/streams/ReadBytes.h"
#include "metadata/id3/Id3v2Fields.h"
#include "metadata/id3/Id3v2Location.h"

namespace kvds {
namespace {

/// A tag grows to a multiple of this, which leaves room for later changes.
constexpr std::size_t GrowthStep = 1024;

/// A tag and the part of the stream that it takes up; as constructed, a new tag that takes up nothing.
struct PlacedTag {
    CId3v2Tag tag;
    std::uint64_t offset = 0;
    std::size_t space = 0;

    bool Exists() const { return space > 0; }
    std::uint64_t End() const { return offset + space; }
};

/// S_OK or S_FALSE.
HRESULT HasMagicAt(CStreamWrapper stream, std::uint64_t offset, std::string_view magic) {
    const bool isThere = BeginsWith(ReadBytesAt(stream, offset, magic.size()), magic);
    RETURN_IF_FAILED(stream.GetLastResult());
    return isThere ? S_OK : S_FALSE;
}

HRESULT ReadForRewriting(const CStreamWrapper& stream, std::uint64_t offset, PlacedTag& placed) {
    if (!placed.tag.Read(stream, offset, CId3v2Tag::Purpose::Rewrite)) return E_FAIL;
    placed.offset = offset;
    placed.space = placed.tag.GetTotalSize();
    if (!placed.tag.HasFooter()) return S_OK;

    // Where a footer is announced but missing, those bytes are audio.
    const HRESULT footer = HasMagicAt(stream, placed.End(), Id3v2FooterMagic);
    if (footer == S_OK) placed.space += Id3v2FooterSize;
    return SUCCEEDED(footer) ? S_OK : footer;
}

/// Leaves either as it is when the stream has no such tag. An appended tag that cannot be read counts as audio.
HRESULT ReadTags(const CStreamWrapper& stream, PlacedTag& leading, PlacedTag& appended) {
    std::optional<std::uint64_t> first;
    std::optional<std::uint64_t> last;
    RETURN_IF_FAILED(LocateTagAtPosition(stream, 0, first));
    RETURN_IF_FAILED(LocateAppendedTag(stream, last));

    // In a short stream the search from the start finds the appended tag.
    if (first && (first != last || first == 0)) RETURN_IF_FAILED(ReadForRewriting(stream, *first, leading));
    if (!leading.Exists() || leading.offset > 0) {
        const HRESULT unknownVersion = HasMagicAt(stream, 0, Id3v2Magic);
        if (unknownVersion != S_FALSE) return FAILED(unknownVersion) ? unknownVersion : E_FAIL;
    }

    if (last && *last >= leading.End()) {
        PlacedTag read;
        if (SUCCEEDED(ReadForRewriting(stream, *last, read))) appended = std::move(read);
    }
    return S_OK;
}

/// False when the appended tag has to stay where it is, because the leading one cannot take all its frames.
bool MoveFramesToStart(PlacedTag& appended, PlacedTag& leading) {
    if (leading.Exists()) return leading.tag.Absorb(appended.tag);
    leading.tag = std::move(appended.tag);
    return true;
}

/// The bytes that are to stand in the tag's space; none when it has no frame left.
HRESULT Render(PlacedTag& placed, std::vector<std::uint8_t>& bytes) {
    const std::size_t required = placed.tag.GetRequiredSize();
    if (placed.tag.GetFrameCount() == 0) return S_OK;
    const std::size_t grown = (required + GrowthStep - 1) / GrowthStep * GrowthStep;
    return placed.tag.Write(required <= placed.space ? placed.space : grown, bytes);
}

}  // namespace

bool CId3v2Factory::IsWanted(const CMetaDataKeys* requested) const {
    return IsAnyId3v2FieldRequested(requested);
}

HRESULT CId3v2Factory::Read(Extraction& extraction) {
    std::optional<std::uint64_t> offset;
    const bool canReachEnd = SUCCEEDED(LocateAppendedTag(extraction.stream, offset));
    const HRESULT appended = canReachEnd ? ApplyTag(extraction, offset) : S_OK;

    // The leading tag comes last, so that its values win. It is read whatever became of the other: values that a
    // caller never saw would be missing from its next write, which would remove them.
    RETURN_IF_FAILED(LocateTagAtPosition(extraction.stream, 0, offset));
    RETURN_IF_FAILED(ApplyTag(extraction, offset));
    return appended;
}

HRESULT CId3v2Factory::ApplyTag(const Extraction& extraction, std::optional<std::uint64_t> offset) {
    if (!offset) return S_OK;
    CId3v2Tag tag;
    if (!tag.Read(extraction.stream, *offset, CId3v2Tag::Purpose::Scan)) return E_FAIL;
    ReadId3v2Fields(tag, extraction.container);
    return S_OK;
}

HRESULT CId3v2Factory::PlanEdits(CStreamWrapper stream, const CMetaDataSection& section, std::vector<Edit>& edits) {
    PlacedTag leading;
    PlacedTag appended;
    RETURN_IF_FAILED(ReadTags(stream, leading, appended));
    const bool cutsAppended = appended.Exists() && MoveFramesToStart(appended, leading);
    RETURN_IF_FAILED(WriteId3v2Fields(section, leading.tag));
    // A tag that stays at the end would still give what the caller removed.
    if (appended.Exists() && !cutsAppended && ShowsThrough(appended.tag, leading.tag)) return E_FAIL;
    if (!cutsAppended && !leading.tag.IsModified() && leading.tag.GetFrameCount() > 0) return S_OK;

    std::vector<std::uint8_t> bytes;
    RETURN_IF_FAILED(Render(leading, bytes));
    const std::uint64_t appendedOffset = appended.offset + bytes.size() - leading.space;
    edits.push_back({leading.offset, leading.space, std::move(bytes)});
    // Only once its frames are safely at the start.
    if (cutsAppended) edits.push_back({appendedOffset, appended.space, {}});
    return S_OK;
}

}  // namespace kvds
