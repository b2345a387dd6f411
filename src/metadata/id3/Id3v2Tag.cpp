#include "metadata/id3/Id3v2Tag.h"

#include <algorithm>

#include "foundation/text/Text.h"
#include "metadata/id3/UiLanguages.h"

namespace kvds {
namespace {

constexpr std::size_t SizeFieldWidth = 4;
constexpr std::size_t MinExtendedHeaderSize = 6;

bool IsZero(std::uint8_t byte) {
    return byte == 0;
}

/// Whether the rest of the tag, from where a frame id begins with a zero, may be taken for padding and written over.
/// There the padding begins, whatever a tagger that shrank the tag in place left behind the zeros. But a tag whose size
/// reaches into the audio has the audio's first sync word behind them. And some programs wrote plain sizes into
/// ID3v2.4 tags, whose sizes are syncsafe: a frame then seems to end amid its data, and what follows is the rest of the
/// tag. Either would be lost.
bool IsPadding(CId3v2Input& in, const Id3v2Header& header) {
    constexpr int SyncsafeSizes = 4;
    constexpr std::uint8_t SyncByte = 0xFF;
    constexpr std::uint8_t SyncBits = 0xE0;
    const ByteSpan rest = in.Take(in.Remaining());
    if (in.Remaining() > 0) return false;
    const ByteSpan left = rest.subspan(std::ranges::find_if_not(rest, IsZero) - rest.begin());
    if (left.empty()) return true;
    const bool isSync = left[0] == SyncByte && (left.size() == 1 || (left[1] & SyncBits) == SyncBits);
    return header.version < SyncsafeSizes && !isSync;
}

}  // namespace

bool CId3v2Tag::Read(const CStreamWrapper& stream, std::uint64_t offset, Purpose purpose) {
    CStreamEditor content(stream);
    std::array<std::uint8_t, Id3v2HeaderSize> header;
    if (FAILED(content.ReadAt(offset, header))) return false;
    header_ = Id3v2Header::Parse(header);
    if (!header_.IsReadable() || header_.size > MaxSize) return false;
    std::uint64_t streamSize = 0;
    if (SUCCEEDED(content.GetSize(streamSize)) && offset + GetTotalSize() > streamSize) return false;

    CId3v2Input in(stream, offset + Id3v2HeaderSize, header_.size);
    if (header_.IsUnsynchronisedAsWhole() && !in.ResynchroniseRest()) return false;
    if (!SkipExtendedHeader(in) || in.Remaining() == 0) return false;
    const bool isScan = purpose == Purpose::Scan;
    return frames_.Parse(in, header_, isScan) && (isScan || IsPadding(in, header_));
}

bool CId3v2Tag::SkipExtendedHeader(CId3v2Input& in) const {
    if (!(header_.flags & Id3v2Header::Extended)) return true;
    const std::size_t size = DecodeSyncsafe(ByteReader(in.Take(SizeFieldWidth)).U32BE());
    // Only ID3v2.4 counts the size field itself.
    return size >= MinExtendedHeaderSize && in.Skip(header_.version == 3 ? size : size - SizeFieldWidth);
}

CId3v2Frame* CId3v2Tag::FindFrame(Id3FrameId id) const {
    const auto frames = frames_.FindAll(id);
    return frames.empty() ? nullptr : frames.front();
}

std::vector<CId3v2Frame*> CId3v2Tag::FindComments() const {
    std::vector<CId3v2Frame*> comments = frames_.FindAll(Id3Frame::Comment);
    std::erase_if(comments, [](const CId3v2Frame* frame) { return !frame->IsPlainComment(); });
    return comments;
}

CId3v2Frame* CId3v2Tag::FindCommentByLanguage(std::string_view language) const {
    for (CId3v2Frame* comment : FindComments()) {
        if (EqualsIgnoreCase(WidenBytes(comment->GetLanguage()), WidenBytes(language))) return comment;
    }
    return nullptr;
}

CId3v2Frame* CId3v2Tag::FindPreferredComment() const {
    const auto comments = FindComments();
    if (comments.empty()) return nullptr;

    // Asking for the user's language costs more than the rest of a scan, and there is seldom a choice.
    if (std::ranges::adjacent_find(comments, std::not_equal_to(), &CId3v2Frame::GetLanguage) != comments.end()) {
        const int preferred = BuildLanguagePreferenceList().front();
        for (const char* code : {GetLanguageIso639B(preferred), GetLanguageIso639T(preferred), "eng"}) {
            if (CId3v2Frame* const comment = code ? FindCommentByLanguage(code) : nullptr) return comment;
        }
    }
    return comments.front();
}

CId3v2Frame* CId3v2Tag::AddFrame(Id3FrameId id) {
    CId3v2Frame* const frame = frames_.Add(CreateFrame(header_));
    frame->SetId(id);
    return frame;
}

bool CId3v2Tag::Absorb(CId3v2Tag& other) {
    const bool differInSync = (header_.flags ^ other.header_.flags) & Id3v2Header::Unsynchronised;
    return GetVersion() == other.GetVersion() && !differInSync && frames_.Absorb(other.frames_);
}

std::size_t CId3v2Tag::GetRequiredSize() {
    serialized_ = frames_.Serialize();
    // Only a tag that came unsynchronised is written so: common players misread such a tag from its first
    // byte-order mark or picture on.
    if (header_.IsUnsynchronisedAsWhole()) {
        if (NeedsUnsynchronisation(serialized_)) {
            Unsynchronise(serialized_);
        } else {
            header_.flags &= ~Id3v2Header::Unsynchronised;
        }
    }
    return Id3v2HeaderSize + serialized_.size();
}

HRESULT CId3v2Tag::Write(std::size_t totalSize, std::vector<std::uint8_t>& out) const {
    if (totalSize < Id3v2HeaderSize + serialized_.size()) return E_FAIL;
    // What could not be read again is not written.
    if (totalSize > Id3v2HeaderSize + MaxSize || GetFrameCount() > CId3v2FrameList::MaxCount) return E_FAIL;

    Id3v2Header header = header_;
    header.flags &= ~(Id3v2Header::Extended | Id3v2Header::Footer);
    header.size = static_cast<std::uint32_t>(totalSize - Id3v2HeaderSize);
    out.clear();
    out.reserve(totalSize);
    header.WriteTo(out);
    out.insert(out.end(), serialized_.begin(), serialized_.end());
    out.resize(totalSize);
    return S_OK;
}

}  // namespace kvds
