/*
 * Reads the fixed-size block at the end of a stream into a metadata section, and plans the edit
 * that puts a new block there. Both directions first look for an existing block; planning needs it
 * only to know how many bytes to replace, and builds the new one from the section alone. The block
 * is copied to and from the stream's bytes as a whole. Planning changes nothing itself: the one
 * edit it adds is left to the caller to make.
 */
#include "metadata/id3/Id3v1Factory.h"

#include <array>
#include <cstring>
#include <utility>

#include "metadata/engine/StreamEditor.h"
#include "metadata/id3/Id3Genres.h"
#include "metadata/id3/Id3v2Format.h"
#include "metadata/mpeg/AudioEnd.h"
#include "metadata/text/TextBuffers.h"

namespace kvds {
namespace {

/// Texts are in the ANSI code page, padded with zeros; one that fills its field has no terminator.
struct Id3v1Block {
    // The members are the stream's layout byte for byte, so their order and sizes must stay. All
    // are made of single bytes, which leaves no padding between them.
    char magic[3] = {'T', 'A', 'G'};
    char title[30] = {};
    char artist[30] = {};
    char album[30] = {};
    char year[4] = {};
    char comment[30] = {};
    // Zero would not do for "none", as it is the index of "Blues".
    std::uint8_t genre = Id3NoGenre;

    bool operator==(const Id3v1Block&) const = default;
};
static_assert(sizeof(Id3v1Block) == Id3v1Size);

// ID3v1.1 ends the comment early, with a zero, and keeps the track number behind that.
constexpr std::size_t ShortCommentSize = 28;
constexpr std::size_t TrackIndex = 29;

// Both bounds have four digits, which is what the year field holds. Years outside them leave the
// field zero.
constexpr long FirstYear = 1000;
constexpr long LastYear = 9998;

/// S_FALSE when the stream ends in no block.
HRESULT ReadBlock(CStreamEditor& stream, std::uint64_t streamSize, Id3v1Block& block) {
    if (streamSize <= Id3v1Size) return S_FALSE;
    constexpr std::size_t Before = 3;
    std::array<std::uint8_t, Before + Id3v1Size> tail{};
    RETURN_IF_FAILED(stream.ReadTail(streamSize, tail));

    // An APE tag's "APETAGEX" has the letters "TAG" behind its first three, so the three bytes
    // before the block are needed to recognise it.
    const ByteSpan bytes = std::span(tail).subspan(Before);
    if (!BeginsWith(bytes, Id3v1Magic)) return S_FALSE;
    // The three letters may by chance be part of another kind of tag, which must not be written over.
    const bool isInApeTag = BeginsWith(tail, ApeTagMagic) || BeginsWith(bytes.last(ApeTagFooterSize), ApeTagMagic);
    // Here the stream ends in the footer of another tag. Reporting no block makes the planned edit
    // append behind that tag instead of replacing its last bytes.
    if (isInApeTag || BeginsWith(bytes.last(Id3v2FooterSize), Id3v2FooterMagic)) return S_FALSE;
    std::memcpy(&block, bytes.data(), sizeof block);
    return S_OK;
}

CWideString GetText(std::span<const char> field) {
    return ConvertToWideString(CP_ACP, {field.data(), field.size()});
}

/// Cuts the text to fit, between two characters.
void PutText(std::span<char> field, const std::wstring& value) {
    // The loop is needed for code pages with characters of several bytes: 30 characters of two
    // bytes each make 60 bytes, and 15 of them must go to fit a field of 30.
    CWideString text = TrimWideString(value).Left(field.size());
    while (ConvertToNarrowString(CP_ACP, text).size() > field.size()) text.pop_back();
    // Writes no padding, so the field must still be all zeros.
    std::ranges::copy(ConvertToNarrowString(CP_ACP, text), field.begin());
}

void ApplyBlock(const Id3v1Block& block, const CMetaDataSection& section) {
    const auto setText = [&](const wchar_t* key, const std::wstring& text) {
        // An empty field leaves the value that the section already has.
        if (!text.empty()) section.SetString(key, text);
    };
    CWideString comment = GetText(block.comment);
    comment.TrimRight();
    setText(Key::Title, TrimWideString(GetText(block.title)));
    setText(Key::Creator, TrimWideString(GetText(block.artist)));
    setText(Key::Album, TrimWideString(GetText(block.album)));
    setText(Key::Comment, comment);
    setText(Key::Genre, std::wstring(GetId3GenreName(block.genre)));

    const auto track = static_cast<std::uint8_t>(block.comment[TrackIndex]);
    // A comment of full length has text in both bytes, and its last letter must not pass for a
    // track number. A zero in the last byte means that there is none.
    if (track != 0 && block.comment[ShortCommentSize] == 0) section.SetLong(Key::TrackNumber, track);
    if (const long year = LeadingNumber(GetText(block.year)); year > 0) section.SetLong(Key::ProductionYear, year);
}

/// A value of another type than its key's is converted; one that does not convert fails.
HRESULT BuildBlock(const CMetaDataSection& section, Id3v1Block& block) {
    // The spans point into the block, so PutText fills it directly. The comment's span stops short
    // of the zero that marks a track number.
    const std::pair<const wchar_t*, std::span<char>> texts[] = {
        {Key::Title, block.title},
        {Key::Creator, block.artist},
        {Key::Album, block.album},
        {Key::Comment, std::span(block.comment).first(ShortCommentSize)},
    };
    std::wstring text;
    for (const auto& [key, field] : texts) {
        RETURN_IF_FAILED(section.ConvertString(key, text));
        PutText(field, text);
    }
    RETURN_IF_FAILED(section.ConvertString(Key::Genre, text));
    // A genre that is not in the list by exactly this name is lost here and becomes Id3NoGenre.
    block.genre = FindId3Genre(text);

    long year = 0;
    long track = 0;
    RETURN_IF_FAILED(section.ConvertLong(Key::ProductionYear, year));
    RETURN_IF_FAILED(section.ConvertLong(Key::TrackNumber, track));
    if (year >= FirstYear && year <= LastYear) PutText(block.year, std::to_wstring(year));
    // A number that does not fit leaves the byte zero; cast regardless, 300 would become track 44.
    if (std::in_range<std::uint8_t>(track)) block.comment[TrackIndex] = static_cast<char>(track);
    return S_OK;
}

}  // namespace

// These are the keys that ApplyBlock can set; the two must be kept in step.
bool CId3v1Factory::IsWanted(const CMetaDataKeys* requested) const {
    return IsAnyRequested(requested, {Key::Title, Key::Creator, Key::Album, Key::Comment, Key::Genre, Key::TrackNumber,
                                      Key::ProductionYear});
}

HRESULT CId3v1Factory::Read(Extraction& extraction) {
    CStreamEditor content(extraction.stream);
    std::uint64_t size = 0;
    Id3v1Block block;
    // A stream without a block gives S_FALSE, which counts as a failure here as well.
    if (FAILED(content.GetSize(size)) || ReadBlock(content, size, block) != S_OK) return E_FAIL;
    ApplyBlock(block, extraction.container);
    return S_OK;
}

HRESULT CId3v1Factory::PlanEdits(CStreamWrapper stream, const CMetaDataSection& section, std::vector<Edit>& edits) {
    CStreamEditor content(stream);
    std::uint64_t size = 0;
    RETURN_IF_FAILED(content.GetSize(size));
    Id3v1Block old;
    const HRESULT found = ReadBlock(content, size, old);
    // S_FALSE passes, as it only means that there is no block yet. After a failed read that is
    // unknown, and appending could leave two blocks.
    RETURN_IF_FAILED(found);
    Id3v1Block block;
    RETURN_IF_FAILED(BuildBlock(section, block));

    Edit& edit = edits.emplace_back();
    edit.size = found == S_OK ? Id3v1Size : 0;
    // In a stream of 5000 bytes, an existing block is replaced at 4872, and a new one is appended
    // at 5000.
    edit.offset = size - edit.size;
    // With no value to store, the edit keeps no bytes: an old block is cut off, and without one
    // nothing changes.
    if (block != Id3v1Block()) {
        edit.bytes.resize(sizeof block);
        std::memcpy(edit.bytes.data(), &block, sizeof block);
    }
    return S_OK;
}

}  // namespace kvds
