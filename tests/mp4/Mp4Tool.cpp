/// Lets a script drive the MP4 library through its public header. The exit status is the library's result code.
///
///     mp4_tool read|metadata FILE             prints the movie and then each track, a line of KEY=VALUE words each
///     mp4_tool create|modify FILE TITLE...    adds a chapter per title, half a second apart

#include <fstream>
#include <iostream>
#include <span>

#include "mp4/MP4File.h"

namespace {

using namespace kvds;

// The callbacks capture nothing, so their count lives at namespace scope. Print shows it before it
// iterates over the tracks.
std::uint64_t bytesRead = 0;

std::ifstream& Stream(void* file) {
    return *static_cast<std::ifstream*>(file);
}

// A stream tests false on failbit or badbit, not on eofbit alone: a read that stops exactly at the
// end is MP4Ok, a short one is MP4IoError.
MP4Result Result(const std::ios& stream) {
    return stream ? MP4Ok : MP4IoError;
}

/// Callbacks that count what is read.
MP4OpenParams ReadingParams(std::ifstream& stream) {
    MP4OpenParams params;
    // The "name" is the stream that Show has already opened, and it becomes the handle as it is. A
    // path that could not be opened surfaces here, through the stream's failbit.
    params.open = [](void* name, void** file, MP4OpenMode, void*) { return Result(Stream(*file = name)); };
    // Nothing to do: the stream belongs to Show and closes when that returns.
    params.close = [](void*, void*) { return MP4Ok; };
    params.seek = [](void* file, const std::uint64_t* to, void*) { return Result(Stream(file).seekg(*to)); };
    params.tell = [](void* file, std::uint64_t* at, void*) {
        *at = Stream(file).tellg();
        return MP4Ok;
    };
    // Measuring leaves the stream at its start, not at its earlier position, so a caller has to
    // seek before reading on.
    params.size = [](void* file, std::uint64_t* size, void*) {
        *size = Stream(file).seekg(0, std::ios::end).tellg();
        return Result(Stream(file).seekg(0));
    };
    params.read = [](void* file, void* into, std::uint32_t count, void*) {
        // Counts the bytes asked for, so a read that falls short is still counted in full.
        bytesRead += count;
        return Result(Stream(file).read(static_cast<char*>(into), count));
    };
    params.fileName = &stream;
    return params;
}

MP4Result Print(MP4FileHandle* file) {
    MP4MovieInfo movie;
    if (const MP4Result result = MP4GetMovieInfo(file, &movie)) return result;
    std::cout << "kind=" << movie.fileKind << " timescale=" << movie.timescale << " duration=" << movie.duration
              << " items=" << file->items.size() << " chapters=" << file->chapters.size() << " read=" << bytesRead
              << '\n';

    // False turns the handler filter off, so the handler given here selects nothing.
    MP4TrackIterator* iterator = MP4CreateTrackIterator(file, false, MP4HandlerOther);
    MP4TrackInfo track;
    MP4Result result;
    // Stops at the first result that is not MP4Ok. MP4NoMore is the normal end and becomes MP4Ok
    // below; another code is returned once the iterator is freed.
    while ((result = MP4NextTrack(iterator, &track)) == MP4Ok) {
        std::cout << "class=" << track.handlerClass << " timescale=" << track.timescale
                  << " duration=" << track.duration << " samples=" << track.sampleCount
                  << " largest=" << track.largestSampleSize << " width=" << track.width << " height=" << track.height
                  << " rate=" << track.sampleRate << " channels=" << track.channelCount << '\n';
    }
    MP4FreeTrackIterator(iterator);
    return result == MP4NoMore ? MP4Ok : result;
}

MP4Result Show(const char* path, MP4OpenMode mode) {
    // Declared before the file is opened, because the callbacks use this stream until
    // MP4CloseFile.
    std::ifstream stream(path, std::ios::binary);
    const MP4OpenParams params = ReadingParams(stream);
    MP4FileHandle* file = nullptr;
    if (const MP4Result result = MP4OpenFile(&file, &params, mode)) return result;
    const MP4Result result = Print(file);
    MP4CloseFile(file);
    return result;
}

MP4Result AddChapters(char* path, MP4OpenMode mode, std::span<char*> titles) {
    constexpr std::uint64_t HalfASecond = 5'000'000;
    MP4OpenParams params;
    params.fileName = path;
    // Creating a file is refused unless there is both a brand list and a count above zero.
    static constexpr MP4FourCC CompatibleBrands[] = {"mp42", "isom"};
    params.majorBrand = "mp42";
    params.compatibleBrandCount = std::size(CompatibleBrands);
    params.compatibleBrands = CompatibleBrands;
    MP4FileHandle* file = nullptr;
    if (const MP4Result result = MP4OpenFile(&file, &params, mode)) return result;
    // The start time follows from the chapters already present: with two in the file, the first
    // new one starts at 10,000,000, which is one second.
    for (const char* title : titles) MP4AddChapter(file, file->chapters.size() * HalfASecond, title);
    // Closing can fail too, and its result becomes the exit status.
    return MP4CloseFile(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return MP4BadArgument;
    const std::string_view command = argv[1];
    if (command == "read") return Show(argv[2], MP4ModeRead);
    if (command == "metadata") return Show(argv[2], MP4ModeMetadata);
    // A command other than read, metadata or create is taken as modify. Without titles the span is
    // empty and no chapter is added.
    return AddChapters(argv[2], command == "create" ? MP4ModeCreate : MP4ModeModify, {argv + 3, argv + argc});
}
