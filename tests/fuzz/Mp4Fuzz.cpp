/// Opens any bytes in the three modes that read. Beyond not crashing: a refusal must leave the file alone, and a
/// modified file must open again with its chapter added and its tracks and tags as they were.

#include <cstdlib>
#include <sstream>

#include "mp4/MemoryFile.h"

namespace {

using namespace kvds;
using test::MemoryFile;
using test::OpenFile;

void Check(bool condition) {
    if (!condition) std::abort();
}

/// Asks everything that can be asked, and returns what a modification must not change.
std::string Describe(const OpenFile& file) {
    std::ostringstream text;
    MP4GetAtomPayload(file.Movie().root, MP4BoxMtdt);
    MP4TrackIterator* iterator = MP4CreateTrackIterator(file, false, MP4HandlerOther);
    MP4TrackInfo track;
    for (MP4Result result; iterator && (result = MP4NextTrack(iterator, &track)) != MP4NoMore;) {
        if (result != MP4Ok) continue;
        text << track.trackId << track.format.Text() << track.handlerName << track.sampleCount << track.width
             << track.sampleRate << std::string(track.decoderConfig, track.decoderConfig + track.decoderConfigSize);
    }
    MP4FreeTrackIterator(iterator);
    if (file.result != MP4Ok) return text.str();
    for (const MP4TagItem& item : file->items) text << item.name << item.values.size();
    return text.str();
}

void Modify(const std::string& input) {
    MemoryFile memory(input);
    OpenFile file(memory, MP4ModeModify);
    const std::string before = Describe(file);
    if (input.size() % 2 != 0) MP4DeleteChapter(file, 0);
    MP4AddChapter(file, 1, "added");
    const std::size_t chapterCount = file.result == MP4Ok ? file->chapters.size() : 0;
    if (file.Close() != MP4Ok) return Check(memory.bytes == input);

    const OpenFile again(memory, MP4ModeRead);
    Check(again.result == MP4Ok);
    Check(again->chapters.size() == chapterCount && again->chapters.back().title == "added");
    Check(Describe(again) == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(data, data + size);
    Describe(OpenFile(input, MP4ModeRead));
    Describe(OpenFile(input, MP4ModeMetadata));
    Modify(input);
    return 0;
}
