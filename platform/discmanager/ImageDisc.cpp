/*
 * Reads the layout of a disc from a plain image or a .disc description, then answers for its
 * sectors, tracks and tables. Load sets the layout up once; sector data and CD-Text are read from
 * their files at each request. A loaded disc has at least one track, and Capacity and
 * TableOfContents rely on that.
 */
#include "discmanager/ImageDisc.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace kvds {
namespace {

constexpr std::streamoff SectorSize = 2048;

std::filesystem::path RestOfLineAsPath(std::istream& line) {
    std::string name;
    std::getline(line >> std::ws, name);
    // Going through u8string has the bytes read as UTF-8, not in the system's code page.
    return std::u8string(name.begin(), name.end());
}

// Eight bytes, with the start in the last four, high byte first: 0x1234 becomes 00 00 12 34.
std::string TrackDescriptor(std::uint32_t number, bool isData, std::uint32_t start) {
    constexpr char AudioControl = 0x10;
    constexpr char DataControl = 0x14;

    std::string descriptor = {0, isData ? DataControl : AudioControl, static_cast<char>(number), 0};
    for (int shift = 24; shift >= 0; shift -= 8) descriptor += static_cast<char>(start >> shift);
    return descriptor;
}

}  // namespace

std::optional<ImageDisc> ImageDisc::Load(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;

    ImageDisc disc;
    if (path.extension() == ".disc") {
        // Skipping white space first passes over blank lines and indents.
        for (std::string text; std::getline(file >> std::ws, text);) {
            std::istringstream line(text);
            if (!disc.ParseLine(line, path.parent_path())) return std::nullopt;
        }
    } else {
        disc.image_ = path;
    }

    if (disc.tracks_.empty()) {
        // Without a track line the image is one data track: 1,048,576 bytes make 512 sectors, and
        // a partial sector at the end is not counted. If the image cannot be opened, tellg gives
        // -1, which divides to 0 and leaves an empty track.
        const std::streamoff size = std::ifstream(disc.image_, std::ios::binary | std::ios::ate).tellg();
        disc.tracks_.push_back({{0, static_cast<std::uint32_t>(size / SectorSize)}});
    }
    return disc;
}

bool ImageDisc::ParseLine(std::istream& line, const std::filesystem::path& folder) {
    std::string keyword;
    line >> keyword;
    if (keyword == "image") {
        image_ = folder / RestOfLineAsPath(line);
    } else if (keyword == "cdtext") {
        cdText_ = folder / RestOfLineAsPath(line);
    } else if (keyword == "type") {
        line >> type_;
    } else if (keyword == "sessions") {
        line >> sessions_;
    } else if (keyword == "first-track") {
        line >> firstTrack_;
    } else if (keyword == "track") {
        std::string kind;
        Track& track = tracks_.emplace_back();
        line >> kind >> track.start >> track.length;
        // Any kind other than "audio" counts as data.
        track.isData = kind != "audio";
    } else if (keyword == "unreadable") {
        Range& range = unreadable_.emplace_back();
        line >> range.start >> range.length;
    } else {
        return false;
    }
    // A missing or malformed value sets the fail bit. Reaching the end of the line after a value
    // does not.
    return !line.fail();
}

const ImageDisc::Track* ImageDisc::FindTrack(std::uint32_t number) const {
    // With first track 5 and three tracks, 5 to 7 are valid, and 6 is at index 1.
    return number >= FirstTrack() && number <= LastTrack() ? &tracks_[number - FirstTrack()] : nullptr;
}

bool ImageDisc::Read(Range sectors, void* buffer) const {
    for (const Range& range : unreadable_) {
        // One shared sector fails the whole read. With 10 unreadable sectors from 100, a read of
        // sector 109 fails and one of 110 goes ahead.
        if (sectors.start < range.End() && range.start < sectors.End()) return false;
    }
    std::ifstream image(image_, std::ios::binary);
    // SectorSize is a streamoff, so the product is not cut to 32 bits and offsets beyond 4 GB
    // hold.
    image.seekg(sectors.start * SectorSize);
    // A read past the end of the image sets the fail bit, so short data counts as failure.
    return image.read(static_cast<char*>(buffer), static_cast<std::streamsize>(sectors.length * SectorSize)).good();
}

std::string ImageDisc::TableOfContents() const {
    constexpr std::uint32_t LeadOut = 0xAA;

    std::string answer = {static_cast<char>(FirstTrack()), static_cast<char>(LastTrack())};
    std::uint32_t number = FirstTrack();
    for (const Track& track : tracks_) answer += TrackDescriptor(number++, track.isData, track.start);
    // The lead-out starts where the last track ends and takes over its data or audio flag.
    return answer + TrackDescriptor(LeadOut, tracks_.back().isData, Capacity());
}

std::string ImageDisc::CdText() const {
    constexpr std::size_t ReservedBytes = 2;

    std::ifstream packs(cdText_, std::ios::binary);
    if (!packs) return {};
    // An existing but empty file still yields these two bytes, so it is not taken for a missing
    // one.
    return std::string(ReservedBytes, '\0').append(std::istreambuf_iterator<char>(packs), {});
}

}  // namespace kvds
