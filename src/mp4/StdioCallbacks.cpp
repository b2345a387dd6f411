/*
 * Supplies file access for the MP4 code through the C library's stdio. `UseStdioCallbacks` stores
 * the functions in the open parameters. `Open` then makes the handle that is passed to the others
 * as an untyped pointer until `Close` ends it. Each outcome is reduced to an `MP4Result`.
 */
#include "mp4/StdioCallbacks.h"

#include <cstdio>
#include <limits>

namespace kvds::mp4 {
namespace {

std::FILE* AsFile(void* file) {
    return static_cast<std::FILE*>(file);
}

MP4Result IoResult(bool succeeded) {
    return succeeded ? MP4Ok : MP4IoError;
}

MP4Result Open(void* fileName, void** file, MP4OpenMode mode, void*) {
    static constexpr const char* AccessByMode[] = {"rb", "rb", "wb", "r+b"};
    // The range check must come before the lookup, since the mode is the index into the four
    // access strings.
    if (!fileName || mode < MP4ModeRead || mode > MP4ModeModify) return MP4BadArgument;
    *file = std::fopen(static_cast<const char*>(fileName), AccessByMode[mode]);
    return IoResult(*file != nullptr);
}

MP4Result Close(void* file, void*) {
    return file ? IoResult(std::fclose(AsFile(file)) == 0) : MP4BadArgument;
}

MP4Result Seek(void* file, const std::uint64_t* position, void*) {
    // `fseek` takes a `long`, which has only 32 bits on some platforms, so larger positions are
    // refused before the cast.
    if (*position > std::numeric_limits<std::int32_t>::max()) return MP4BadArgument;
    return IoResult(std::fseek(AsFile(file), static_cast<long>(*position), SEEK_SET) == 0);
}

MP4Result Tell(void* file, std::uint64_t* position, void*) {
    const long at = std::ftell(AsFile(file));
    *position = static_cast<std::uint64_t>(at);
    return IoResult(at >= 0);
}

MP4Result Size(void* file, std::uint64_t* size, void*) {
    std::uint64_t position = 0;
    // Measures by seeking to the end, so the old position is saved first and restored last. The
    // chain stops at the first step that fails.
    return IoResult(Tell(file, &position, nullptr) == MP4Ok && std::fseek(AsFile(file), 0, SEEK_END) == 0 &&
                    Tell(file, size, nullptr) == MP4Ok && Seek(file, &position, nullptr) == MP4Ok);
}

MP4Result Read(void* file, void* buffer, std::uint32_t count, void*) {
    // A short read counts as an error, even at the end of the file.
    return IoResult(std::fread(buffer, 1, count, AsFile(file)) == count);
}

MP4Result Write(void* file, const void* buffer, std::uint32_t count, void*) {
    // Flushed at once: a full disk must show before the next step builds on this one, and not only at `close`.
    return IoResult(std::fwrite(buffer, 1, count, AsFile(file)) == count && std::fflush(AsFile(file)) == 0);
}

}  // namespace

void UseStdioCallbacks(MP4OpenParams& params) {
    params.open = Open;
    params.close = Close;
    params.seek = Seek;
    params.tell = Tell;
    params.size = Size;
    params.read = Read;
    params.write = Write;
}

}  // namespace kvds::mp4
