#include "metadata/id3/Id3Factory.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "foundation/Errors.h"
#include "foundation/streams/ReadBytes.h"
#include "metadata/engine/StreamEditor.h"
#include "metadata/id3/Id3v2Format.h"
#include "metadata/id3/Id3v2Location.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/mpeg/AudioFrame.h"
#include "metadata/mpeg/AudioStart.h"

namespace kvds {
namespace {

/// Some encoders put a few zeros in front of the first frame.
constexpr std::size_t MaxLeadingZeros = 1024;

/// Whether the content, from where the stream stands, is laid out as a format other than MPEG audio, as the sniffers
/// tell it by more than a signature: by its boxes, packets or header. The stream stays.
bool IsLaidOutAsOtherFormat(CStreamWrapper& stream) {
    const CMetaDataKeySet sniffed = CMimeTypeRegistry::Instance().SniffLayout(stream.Get());
    return sniffed.GetCount() > 0 && !sniffed.Contains(L"audio/mpeg");
}

/// Whether the content begins with an ID3v2 tag or a frame, after at most a few zeros.
bool BeginsWithTagOrFrame(ByteSpan head) {
    const ByteSpan zeros = head.first(std::min(head.size(), MaxLeadingZeros));
    head = head.subspan(std::ranges::find_if(zeros, [](std::uint8_t byte) { return byte != 0; }) - zeros.begin());
    return BeginsWith(head, Id3v2Magic) || ParseAudioFrame(head);
}

/// Where the search for a run of frames begins: after the ID3v2 tag that the writer finds behind junk, if any.
HRESULT FindRunSearchStart(CStreamWrapper& stream, std::uint64_t& start) {
    std::optional<std::uint64_t> tag;
    RETURN_IF_FAILED(LocateTagAtPosition(stream, 0, tag));
    start = 0;
    if (!tag || !stream.SeekTo(*tag)) return S_OK;
    const auto header = ReadUpTo(stream, Id3v2HeaderSize);
    if (header.size() == Id3v2HeaderSize) start = *tag + Id3v2HeaderSize + Id3v2Header::Parse(header).size;
    return S_OK;
}

/// Whether a run of frames begins near the start, as the MPEG audio reader finds them.
HRESULT HasRunOfFrames(CStreamWrapper& stream) {
    std::uint64_t start = 0;
    RETURN_IF_FAILED(FindRunSearchStart(stream, start));
    if (!stream.SeekTo(start)) return stream.GetLastResult();
    CStreamBitReader bits(stream.Get());
    bits.SetBitLimit(BytesToBits(RunSearchWindow));
    while (FindAudioSync(bits)) {
        const auto frame = ParseAudioFrame(bits.PeekBytes(MaxAudioHeaderSize));
        if (frame && BeginsRunOfFrames(bits, *frame, RunOfFrames)) return S_OK;
        bits.SkipBits(8);
    }
    return S_FALSE;
}

/// S_OK when the content is MPEG audio: when it begins, after at most a few zeros, with ID3v2 tags or an audio frame,
/// or holds a run of frames near its start. The MIME type may come from the file's name alone, or from frames that
/// other formats hold too; but those show their own signature before the frames, behind whatever tags, zeros or junk
/// some programs put in front of any file.
HRESULT BeginsAsMpegAudio(CStreamWrapper stream) {
    CStreamBitReader bits(stream.Get());
    const std::int64_t tagsSize = SkipLeadingTags(stream, bits, std::max<std::int64_t>(stream.GetSize(), 0));
    if (!stream.SeekTo(static_cast<std::uint64_t>(tagsSize))) return stream.GetLastResult();
    std::array<std::uint8_t, MaxLeadingZeros + MaxAudioHeaderSize> start{};
    const std::int64_t count = stream.Read(start.data(), start.size());
    if (count < 0) return stream.GetLastResult();
    const ByteSpan head(start.data(), static_cast<std::size_t>(count));
    if (!stream.SeekTo(static_cast<std::uint64_t>(tagsSize))) return stream.GetLastResult();

    if (IsLaidOutAsOtherFormat(stream) || HoldsOtherFormat(stream, static_cast<std::uint64_t>(tagsSize)))
        return S_FALSE;
    if (tagsSize > 0 || BeginsWithTagOrFrame(head)) return S_OK;
    return HasRunOfFrames(stream);
}

}  // namespace

HRESULT CId3Factory::CheckWriteToStream(IStream* stream, CMediaMetaData& source) {
    std::vector<Edit> edits;
    return Plan(CStreamWrapper(stream), source, edits);
}

HRESULT CId3Factory::WriteToStream(CStreamEditor& editor, CMediaMetaData& source) {
    std::vector<Edit> edits;
    if (const HRESULT result = Plan(editor.GetStream(), source, edits); result != S_OK) return result;
    for (const Edit& edit : edits) RETURN_IF_FAILED(editor.Replace(edit.offset, edit.size, edit.bytes));
    return S_OK;
}

HRESULT CId3Factory::Plan(CStreamWrapper stream, CMediaMetaData& source, std::vector<Edit>& edits) {
    CMetaDataSection section;
    RETURN_IF_FAILED(source.GetContainerSection(section));
    if (!Accepts(section.GetString(Key::MimeType))) return S_FALSE;
    if (!stream.SeekTo(0)) return KV_E_CANNOT_SEEK;
    const HRESULT isMpegAudio = BeginsAsMpegAudio(stream);
    return isMpegAudio == S_OK ? PlanEdits(stream, section, edits) : isMpegAudio;
}

}  // namespace kvds
