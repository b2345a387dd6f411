#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace kvds {

/// A disc that an image or a description on disk stands for; README.md has the format.
class ImageDisc {
public:
    struct Range {
        std::uint32_t start = 0;
        std::uint32_t length = 0;

        std::uint32_t End() const { return start + length; }
    };

    struct Track : Range {
        bool isData = true;
    };

    /// No value when the file is missing or a line of it makes no sense.
    static std::optional<ImageDisc> Load(const std::filesystem::path& path);

    std::uint32_t Type() const { return type_; }
    std::uint32_t Sessions() const { return sessions_; }
    std::uint32_t FirstTrack() const { return firstTrack_; }
    std::uint32_t LastTrack() const { return firstTrack_ + static_cast<std::uint32_t>(tracks_.size()) - 1; }
    std::uint32_t Capacity() const { return tracks_.back().End(); }

    /// Null when there is no such track.
    const Track* FindTrack(std::uint32_t number) const;

    bool Read(Range sectors, void* buffer) const;

    // The answers to READ TOC/PMA/ATIP formats 0 and 5 (MMC), without their length field. Empty when there is none.
    std::string TableOfContents() const;
    std::string CdText() const;

private:
    bool ParseLine(std::istream& line, const std::filesystem::path& folder);

    std::filesystem::path image_;
    std::filesystem::path cdText_;
    std::uint32_t type_ = 0;
    std::uint32_t sessions_ = 1;
    std::uint32_t firstTrack_ = 1;
    std::vector<Track> tracks_;
    std::vector<Range> unreadable_;
};

}  // namespace kvds
