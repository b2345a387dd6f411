#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disc/CdText/CdTextPack.h"
#include "foundation/streams/ByteReader.h"

namespace kvds {

template <class Element>
using CTypedArray = std::vector<Element>;

/// How BuildPacks writes the texts.
struct CdTextOptions {
    std::uint32_t language = CdTextEnglish;
    std::uint32_t second = 0;  ///< Kept for the caller.
    bool doubleByte = false;
};

/// The CD-TEXT of one audio disc, parsed from a drive's answer or built by hand. Texts are bytes in the character set
/// of the disc. Tracks are counted from 0; one that does not exist has empty texts and the value 0.
class CCdText {
public:
    explicit CCdText(const CdTextOptions& options = {}) : options_(options) {}

    /// Empties the object and makes it editable; the options stay.
    void Reset() { *this = CCdText(options_); }

    /// Takes the texts from an answer to READ TOC/PMA/ATIP format 5, after which the object is no longer editable.
    /// `japaneseUsable` says whether the system can show a Japanese block.
    bool Parse(ByteSpan response, bool japaneseUsable);

    /// The texts as packs. They are built once: later changes do not show in them until Reset.
    ByteSpan BuildPacks();

    /// An editable copy.
    std::unique_ptr<CCdText> Clone() const;

    const std::string& GetAlbumTitle() const { return album_.title; }
    const std::string& GetAlbumPerformer() const { return album_.performer; }
    const std::string& GetAlbumText() const { return album_.text; }
    std::uint32_t GetAlbumValue() const { return album_.value; }

    std::uint32_t GetTrackCount() const { return static_cast<std::uint32_t>(tracks_.size()); }
    std::string GetTrackTitle(int index) const { return Track(index).title; }
    std::string GetTrackPerformer(int index) const { return Track(index).performer; }
    std::string GetTrackText(int index) const { return Track(index).text; }
    std::uint32_t GetTrackValue(int index) const { return Track(index).value; }

    void AddTrack(std::string title, std::string performer, std::string text = {}, std::uint32_t value = 0);

    /// False unless `index` is from 0 to the track count.
    bool InsertTrack(std::string title, std::string performer, int index, std::string text = {},
                     std::uint32_t value = 0);

    bool SetTrackPerformer(int index, std::string performer);

    /// Both return whether the object is editable; the options of one that is not cannot be changed.
    bool GetOptions(CdTextOptions& options) const;
    bool SetOptions(const CdTextOptions& options);

private:
    /// The album or a track. Packs hold only the title and the performer.
    struct Item {
        std::string title;
        std::string performer;
        std::string text{};
        std::uint32_t value = 0;
    };

    bool HasTrack(int index) const { return index >= 0 && static_cast<std::size_t>(index) < tracks_.size(); }
    Item Track(int index) const { return HasTrack(index) ? tracks_[index] : Item{}; }

    Item album_;
    CTypedArray<Item> tracks_;
    CdTextOptions options_;
    bool editable_ = true;
    CTypedArray<CdTextPack> packs_;
};

}  // namespace kvds
