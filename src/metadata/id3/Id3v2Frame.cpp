/*
 * Parses, edits and writes single frames of the three tag versions. The subclasses supply a layout
 * and, for ID3v2.4, syncsafe sizes and unsynchronisation; the shared code works from that layout.
 * The data is held as stored, flags' extras included, so an untouched frame goes out as it came
 * in. Readers of text go through GetContent, which strips those extras, while SetText builds new
 * data and then brings the flags into line with it.
 */
#include "metadata/id3/Id3v2Frame.h"

#include <algorithm>

#include "metadata/id3/Id3v2Text.h"
#include "metadata/id3/UiLanguages.h"

namespace kvds {
namespace {

constexpr std::size_t LanguageSize = 3;
constexpr std::size_t GroupIdSize = 1;
constexpr std::size_t DataLengthSize = 4;

class CId3v2Frame22 final : public CId3v2Frame {
public:
    CId3v2Frame22() : CId3v2Frame(Layout22) {}

private:
    // The base class keeps a reference to the layout, so it has to be static. A zero flag bit
    // means that the version does not know the flag.
    static constexpr Layout Layout22 = {.version = 2, .fieldWidth = 3, .flagsWidth = 0, .flagBits = {}};
};

class CId3v2Frame23 final : public CId3v2Frame {
public:
    CId3v2Frame23() : CId3v2Frame(Layout23) {}

private:
    // The bits stand in the order of CId3v2Frame::Flag. The last two are left out and so are zero:
    // GetFlag is false for them and SetFlag changes nothing.
    static constexpr Layout Layout23 = {
        .version = 3, .fieldWidth = 4, .flagsWidth = 2, .flagBits = {0x8000, 0x4000, 0x2000, 0x80, 0x40, 0x20}};
};

class CId3v2Frame24 final : public CId3v2Frame {
public:
    /// A tag's own flag promises that every frame in it is unsynchronised.
    explicit CId3v2Frame24(bool isTagUnsynchronised)
        : CId3v2Frame(Layout24), isTagUnsynchronised_(isTagUnsynchronised) {}

private:
    static constexpr Layout Layout24 = {
        .version = 4, .fieldWidth = 4, .flagsWidth = 2, .flagBits = {0x4000, 0x2000, 0x1000, 0x8, 0x4, 0x40, 0x2, 0x1}};

    // A stored 0x0201 means 257 here; read as a plain number it would be 513.
    std::uint32_t DecodeSize(std::uint32_t stored) const override { return DecodeSyncsafe(stored); }
    std::uint32_t EncodeSize(std::uint32_t size) const override { return EncodeSyncsafe(size); }

    void FinishData(std::vector<std::uint8_t>& data) override {
        SetFlag(Unsynchronisation, isTagUnsynchronised_ || NeedsUnsynchronisation(data));
        if (GetFlag(Unsynchronisation)) Unsynchronise(data);
    }

    const bool isTagUnsynchronised_;
};

std::string GetUserLanguage() {
    const char* const code = GetLanguageIso639B(BuildLanguagePreferenceList().front());
    // Three zeros keep the field at its fixed width, so that the description still starts where
    // ParseComment expects it.
    return code ? code : std::string(LanguageSize, '\0');
}

}  // namespace

bool CId3v2Frame::Parse(CId3v2Input& in, bool managedOnly) {
    ByteReader header(in.Take(layout_.HeaderSize()));
    id_ = header.Text(layout_.fieldWidth);
    const std::size_t size = DecodeSize(layout_.fieldWidth == 3 ? header.U24BE() : header.U32BE());
    if (layout_.flagsWidth > 0) flags_ = header.U16BE();
    if (!header.Ok() || !HasOnlyKnownFlags()) return false;
    // Some programs write frames that hold nothing, as they write a field that the user left empty.
    if (size == 0) return true;
    // Skip does not read the stream, and the data left empty makes the frame list drop the frame.
    if (managedOnly && !IsManaged()) return in.Skip(size);

    const ByteSpan data = in.Take(size);
    data_.assign(data.begin(), data.end());
    // The size is not zero here, so having no data means that Take could not get the bytes.
    return !data_.empty();
}

void CId3v2Frame::WriteTo(std::vector<std::uint8_t>& out) const {
    out.insert(out.end(), id_.begin(), id_.end());
    StoreBigEndian32(out, EncodeSize(static_cast<std::uint32_t>(data_.size())), layout_.fieldWidth);
    StoreBigEndian32(out, flags_, layout_.flagsWidth);
    out.insert(out.end(), data_.begin(), data_.end());
}

void CId3v2Frame::SetId(Id3FrameId id) {
    id_ = layout_.version == 2 ? id.shortName : id.name;
}

bool CId3v2Frame::IsManaged() const {
    return std::ranges::any_of(Id3Frame::Managed, [&](Id3FrameId managed) { return managed.Matches(id_); });
}

// Compares the stored bytes, so the same text in another encoding counts as different.
bool CId3v2Frame::IsSameAs(const CId3v2Frame& other) const {
    return id_ == other.id_ && flags_ == other.flags_ && data_ == other.data_;
}

void CId3v2Frame::SetFlag(Flag flag, bool value) {
    // For a flag that the version does not know the bit is zero, and the XOR changes nothing.
    if (GetFlag(flag) != value) flags_ ^= layout_.flagBits[flag];
}

bool CId3v2Frame::HasOnlyKnownFlags() const {
    unsigned unknown = flags_;
    for (const unsigned bit : layout_.flagBits) unknown &= ~bit;
    return unknown == 0;
}

std::vector<std::uint8_t> CId3v2Frame::GetContent() const {
    if (IsOpaque()) return {};
    std::vector<std::uint8_t> content = data_;
    // This comes before the prefix is cut, as an inserted zero may lie within the prefix and would
    // throw off its length. With both a group and a data length, 1 + 4 = 5 bytes go.
    if (GetFlag(Unsynchronisation)) Resynchronise(content);
    const std::size_t prefix =
        (GetFlag(GroupingIdentity) ? GroupIdSize : 0) + (GetFlag(DataLengthIndicator) ? DataLengthSize : 0);
    content.erase(content.begin(), content.begin() + std::min(prefix, content.size()));
    return content;
}

CWideString CId3v2Frame::GetText() const {
    const std::vector<std::uint8_t> content = GetContent();
    ByteReader in(content);
    const Id3Encoding encoding{in.U8()};
    return DecodeText(encoding, in.Rest());
}

std::string CId3v2Frame::GetLanguage() const {
    return ParseComment().language;
}

CWideString CId3v2Frame::GetCommentDescription() const {
    return ParseComment().description;
}

CWideString CId3v2Frame::GetCommentText() const {
    return ParseComment().text;
}

bool CId3v2Frame::IsPlainComment() const {
    if (!Id3Frame::Comment.Matches(id_)) return false;
    const Comment comment = ParseComment();
    // A description that could not be decoded is empty as well, so emptiness alone proves nothing.
    return comment.isDescriptionKnown && comment.description.empty();
}

void CId3v2Frame::SetText(const CWideString& text) {
    // Such a frame reads as empty, so an empty text is no news.
    if (IsOpaque() && text.empty()) return;
    // The flags must still be the old ones here: BuildComment reads the old language and
    // description through GetContent, which needs them to find where the content starts. They are
    // cleared only afterwards, since the new data has no prefix and is neither compressed nor
    // encrypted.
    data_ = Id3Frame::Comment.Matches(id_) ? BuildComment(text) : BuildText(text);
    for (const Flag flag : {DataLengthIndicator, GroupingIdentity, Encryption, Compression}) SetFlag(flag, false);
    FinishData(data_);
    isModified_ = true;
}

CId3v2Frame::Comment CId3v2Frame::ParseComment() const {
    const std::vector<std::uint8_t> content = GetContent();
    ByteReader in(content);
    const Id3Encoding encoding{in.U8()};
    // The members are initialised in this order, which is that of the bytes; Ok() comes last and
    // so covers all the reads.
    return {.language = std::string(in.Text(LanguageSize)),
            .description = DecodeText(encoding, TakeTerminatedText(encoding, in)),
            .text = DecodeText(encoding, in.Rest()),
            .isDescriptionKnown = in.Ok() && IsKnownEncoding(encoding)};
}

std::vector<std::uint8_t> CId3v2Frame::BuildText(const CWideString& text) const {
    const Id3Encoding encoding = ChooseEncoding(text, layout_.version);
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(encoding)};
    EncodeText(encoding, text, data);
    return data;
}

std::vector<std::uint8_t> CId3v2Frame::BuildComment(const CWideString& text) const {
    const Comment old = ParseComment();
    const std::string language = old.language.empty() ? GetUserLanguage() : old.language;
    // One encoding byte covers both description and text, so the choice has to suit the two
    // together.
    const Id3Encoding encoding = ChooseEncoding(old.description + L'\0' + text, layout_.version);
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(encoding)};
    std::ranges::copy(language, std::back_inserter(data));
    EncodeText(encoding, old.description, data);
    EncodeText(encoding, text, data);
    return data;
}

std::unique_ptr<CId3v2Frame> CreateFrame(const Id3v2Header& tag) {
    switch (tag.version) {
    case 2: return std::make_unique<CId3v2Frame22>();
    case 3: return std::make_unique<CId3v2Frame23>();
    case 4: return std::make_unique<CId3v2Frame24>(tag.flags & Id3v2Header::Unsynchronised);
    default: return nullptr;
    }
}

}  // namespace kvds
