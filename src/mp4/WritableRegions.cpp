#include "mp4/WritableRegions.h"

#include "mp4/Profile.h"

namespace kvds::mp4 {
namespace {

constexpr const char* DefaultFillString = "kv4f ";
constexpr std::size_t FillBlockSize = 64 << 10;

/// A top-level `udta` is among them because its content goes into the movie's own.
bool IsReplaced(const BoxType& type) {
    return type == "free" || type == "skip" || type == "moov" || type == "udta" || type == ProfileType;
}

/// Nothing for a size too small to hold a header.
Bytes FreeHeader(std::uint64_t size) {
    constexpr MP4FourCC Free = "free";
    if (size < BoxHeaderSize) return {};
    return Needs64Bits(size) ? Encode(LargeSizeMark, Free, size) : Encode(static_cast<std::uint32_t>(size), Free);
}

/// What a box leaves over must be nothing, or enough for a `free` box.
bool Fits(std::uint64_t size, std::uint64_t room) {
    return size == room || size + BoxHeaderSize <= room;
}

}  // namespace

WritableRegions::WritableRegions(CallbackFile& file, const char* fillString)
    : file_(file), fill_(fillString && *fillString ? fillString : DefaultFillString) {}

void WritableRegions::StartFile(const Bytes& fileType, std::uint32_t reservedSpace) {
    file_.WriteAt(file_.StartPosition(), fileType);
    Region& region = regions_.back();
    region.start = file_.StartPosition() + fileType.size();
    Cover(region.start, region.start + reservedSpace);
}

void WritableRegions::Note(const Box& box) {
    if (box.type == "moov" && !oldMovieStart_) oldMovieStart_ = box.start;
    if (IsReplaced(box.type)) return;
    Require(!box.openEnded, NotModifiable);  // it would swallow whatever is written behind it
    regions_.back().end = box.start;
    if (regions_.back().Size() != 0) regions_.emplace_back();
    regions_.back().start = box.End();
}

bool WritableRegions::Contains(std::uint64_t position) const {
    const auto next = std::ranges::lower_bound(regions_, position, {}, &Region::start);
    if (next == regions_.begin()) return false;
    return position < (next == regions_.end() ? file_.Size() : std::prev(next)->end);
}

void WritableRegions::Write(const std::vector<Bytes>& boxes) {
    Place(boxes);
    Cover(file_.Size(), regions_.back().end);
    // Backwards, because the movie box is the last, and a box in front of it may be taking its old place.
    std::for_each(regions_.rbegin(), regions_.rend(), [&](const Region& region) { WriteContent(region); });
    for (const Region& region : regions_) Cover(region.start + region.content.size(), region.end);
}

void WritableRegions::Place(const std::vector<Bytes>& boxes) {
    auto region = regions_.begin();
    const auto last = std::prev(regions_.end());
    for (const Bytes& box : boxes) {
        while (region != last && !Fits(box.size(), region->Size() - region->content.size())) ++region;
        region->content.insert(region->content.end(), box.begin(), box.end());
    }
    // The callbacks cannot shorten a file, so the last region ends no sooner than it does now.
    const std::uint64_t contentEnd = last->start + last->content.size();
    last->end = contentEnd >= file_.Size() ? contentEnd : std::max(file_.Size(), contentEnd + BoxHeaderSize);
}

/// Writes inside one `free` box and replaces its header last, so that the content appears whole or not at all.
void WritableRegions::WriteContent(const Region& region) {
    if (region.content.empty()) return;
    const bool holdsOldMovie = oldMovieStart_ >= region.start && oldMovieStart_ < region.end;
    file_.WriteAt(region.start, FreeHeader((holdsOldMovie ? *oldMovieStart_ : region.end) - region.start));

    const Bytes bytes = Encode(region.content, FreeHeader(region.Size() - region.content.size()));
    const std::size_t headerSize = std::min(FreeHeader(region.Size()).size(), bytes.size());
    file_.WriteAt(region.start + headerSize, std::span(bytes).subspan(headerSize));
    file_.WriteAt(region.start, std::span(bytes).first(headerSize));
}

void WritableRegions::Cover(std::uint64_t start, std::uint64_t end) {
    if (start >= end) return;
    const Bytes header = FreeHeader(end - start);
    file_.WriteAt(start, header);

    Bytes block;
    while (block.size() < std::min<std::uint64_t>(end - start, FillBlockSize)) {
        block.insert(block.end(), fill_.begin(), fill_.end());
    }
    for (std::uint64_t at = start + header.size(); at < end; at += block.size()) {
        if (block.size() > end - at) block.resize(static_cast<std::size_t>(end - at));
        file_.WriteAt(at, block);
    }
}

}  // namespace kvds::mp4
