#include "metadata/id3/Id3Factory.h"

#include <algorithm>
#include <array>

#include "foundation/Errors.h"
#include "metadata/engine/StreamEditor.h"
#include "metadata/id3/Id3v2Format.h"
#include "metadata/mpeg/AudioFrame.h"

namespace kvds {
namespace {

/// Some encoders put a few zeros in front of the first frame.
constexpr std::size_t MaxLeadingZeros = 1024;

/// S_OK when the content begins as MPEG audio does: with an ID3v2 tag, or with an audio frame, after at most a few
/// zeros. The MIME type may come from the file's name alone, or from frames that other formats hold too; but those
/// begin with their own signature, which a tag in front would ruin, as a block at the end would ruin their layout.
HRESULT BeginsAsMpegAudio(CStreamWrapper stream) {
    std::array<std::uint8_t, MaxLeadingZeros + MaxAudioHeaderSize> start{};
    const std::int64_t count = stream.Read(start.data(), start.size());
    if (count < 0) return stream.GetLastResult();

    ByteSpan bytes(start.data(), static_cast<std::size_t>(count));
    const ByteSpan zeros = bytes.first(std::min(bytes.size(), MaxLeadingZeros));
    bytes = bytes.subspan(std::ranges::find_if(zeros, [](std::uint8_t byte) { return byte != 0; }) - zeros.begin());
    return BeginsWith(bytes, Id3v2Magic) || ParseAudioFrame(bytes) ? S_OK : S_FALSE;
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
