#include "mp4/Chapters.h"

#include "mp4/File.h"
#include "mp4/TagBoxes.h"

namespace kvds::mp4 {
namespace {

constexpr std::size_t MaxTitleLength = 255;

}  // namespace

void AddChapter(File& file, std::uint64_t startTime, std::string_view title) {
    file.chapters.push_back({std::string(title.substr(0, MaxTitleLength)), startTime, {}});
}

void DeleteChapter(File& file, std::uint32_t index) {
    if (index >= file.chapters.size()) return;
    // `tags` is carried over and names chapters by index: left alone, it would no longer open.
    if (file.root.movie && file.root.movie->userData) {
        auto& stored = file.root.movie->userData->stored;
        auto renumbered = stored;
        for (auto& child : renumbered) child.bytes = WithoutChapterSegment(child.bytes, index);
        stored = std::move(renumbered);
    }
    file.chapters.erase(file.chapters.begin() + index);
}

void ReadChapterList(Reader& in, File& file) {
    file.flags |= MP4FlagOwnData;
    const std::size_t timeWidth = FullBox{.version = in.U8()}.TimeWidth();
    in.Skip(sizeof(std::uint32_t));
    for (std::uint32_t left = in.U32(); left > 0; --left) {
        Require(in.Remaining() > timeWidth, MP4Malformed);
        const std::uint64_t startTime = in.BigEndian(timeWidth);
        const std::string title = in.Text(in.U8());
        if (in.Failed()) return;
        AddChapter(file, startTime, title);
    }
    // The box is written anew from the list, so chapters in a layout that was not understood would be lost.
    if (file.mode == MP4ModeModify) Require(in.Remaining() == 0, NotModifiable);
}

void WriteChapterList(const std::vector<MP4Chapter>& chapters, Writer& out) {
    constexpr std::uint8_t Version = 1;
    out.U8(Version);
    out.U32(0);
    out.U32(chapters.size());
    for (const MP4Chapter& chapter : chapters) {
        Require(chapter.title.size() <= MaxTitleLength, MP4Missing);
        out.Fields(chapter.startTime);
        out.U8(chapter.title.size());
        out.Append(chapter.title);
    }
}

}  // namespace kvds::mp4
