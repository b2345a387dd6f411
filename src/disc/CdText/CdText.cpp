/*
 * Keeps the texts of a disc as an album and a list of tracks, and converts them from and to packs
 * through the codec. The codec's lists hold the album at index 0, so track i here is entry i + 1
 * there.
 */
#include "disc/CdText/CdText.h"

#include "disc/CdText/CdTextCodec.h"

namespace kvds {

// An answer of four bytes or fewer leaves the object as it was. One that does not decode leaves it
// empty and not editable.
bool CCdText::Parse(ByteSpan response, bool japaneseUsable) try {
    constexpr std::size_t ResponseHeaderSize = 4;
    if (response.size() <= ResponseHeaderSize) return false;

    // Reset makes the object editable again, so the flag must be cleared after it.
    Reset();
    editable_ = false;
    const std::optional<CdTextBlock> block = DecodeCdText(response, japaneseUsable);
    if (!block) return false;

    // A decoded block has at least the album and one track, and both of its lists are equally
    // long.
    album_ = {block->titles.front(), block->performers.front()};
    for (std::size_t i = 1; i < block->titles.size(); ++i) AddTrack(block->titles[i], block->performers[i]);
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

// The result points into this object's own packs and ends with them.
ByteSpan CCdText::BuildPacks() {
    if (packs_.empty()) {
        CdTextBlock block{{album_.title}, {album_.performer}};
        for (const Item& track : tracks_) {
            block.titles.push_back(track.title);
            block.performers.push_back(track.performer);
        }
        // Parsed texts are written with the default options, whatever the object was given.
        const CdTextOptions options = editable_ ? options_ : CdTextOptions{};
        packs_ = EncodeCdText(block, static_cast<std::uint8_t>(options.language), options.doubleByte);
    }
    return {reinterpret_cast<const std::uint8_t*>(packs_.data()), packs_.size() * sizeof(CdTextPack)};
}

std::unique_ptr<CCdText> CCdText::Clone() const {
    auto clone = std::make_unique<CCdText>(*this);
    clone->editable_ = true;
    return clone;
}

void CCdText::AddTrack(std::string title, std::string performer, std::string text, std::uint32_t value) {
    tracks_.push_back({std::move(title), std::move(performer), std::move(text), value});
}

// An index equal to the track count appends.
bool CCdText::InsertTrack(std::string title, std::string performer, int index, std::string text, std::uint32_t value) {
    if (index < 0 || static_cast<std::size_t>(index) > tracks_.size()) return false;
    tracks_.insert(tracks_.begin() + index, {std::move(title), std::move(performer), std::move(text), value});
    return true;
}

bool CCdText::SetTrackPerformer(int index, std::string performer) {
    if (!HasTrack(index)) return false;
    tracks_[index].performer = std::move(performer);
    return true;
}

// The options are filled in even when the result is false.
bool CCdText::GetOptions(CdTextOptions& options) const {
    options = options_;
    return editable_;
}

bool CCdText::SetOptions(const CdTextOptions& options) {
    if (editable_) options_ = options;
    return editable_;
}

}  // namespace kvds
