/*
 * Lets the MP4 library work on a string in memory, and wraps its handle for tests. Params fills in
 * callbacks that find their MemoryFile through the file name pointer and then read, write or move
 * within `bytes`. Counters record what was done, and limits make writes fail at a chosen point.
 * OpenFile opens in its constructor and closes in its destructor, so a MemoryFile must stay at its
 * address until then.
 */
#pragma once

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "mp4/MP4File.h"

namespace kvds::test {

/// A file in memory behind the MP4 library's callbacks, which counts what is done to it and can be made to fail.
struct MemoryFile {
    static constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();
    static constexpr MP4FourCC DefaultBrand = "isom";

    explicit MemoryFile(std::string content = {}) : bytes(std::move(content)) {}

    MP4OpenParams Params() {
        MP4OpenParams params;
        // The callbacks are plain function pointers and can't capture anything, so the object
        // travels as the file name and comes back as the file. The open mode is ignored: existing
        // content stays even when a file is created.
        params.open = [](void* name, void** file, MP4OpenMode, void*) {
            *file = name;
            Of(name).position = 0;
            Of(name).calls += "open ";
            return MP4Ok;
        };
        params.close = [](void* file, void*) {
            Of(file).calls += "close ";
            return MP4Ok;
        };
        // Any position is accepted here; Read and Write refuse one past the end.
        params.seek = [](void* file, const std::uint64_t* to, void*) { return Assign(Of(file).position, *to); };
        params.tell = [](void* file, std::uint64_t* at, void*) { return Assign(*at, Of(file).position); };
        params.size = [](void* file, std::uint64_t* size, void*) { return Assign(*size, Of(file).bytes.size()); };
        params.read = [](void* file, void* into, std::uint32_t count, void*) { return Of(file).Read(into, count); };
        params.write = [](void* file, const void* from, std::uint32_t count, void*) {
            return Of(file).Write(from, count);
        };
        params.fileName = this;
        params.compatibleBrandCount = 1;
        params.compatibleBrands = &DefaultBrand;
        return params;
    }

    std::string bytes;
    std::uint64_t position = 0;
    // Records opens and closes only, so one complete use reads "open close ".
    std::string calls;
    std::size_t bytesRead = 0;
    // Goes down with each write that is let through, so a value still equal to NoLimit shows that
    // none was.
    std::size_t writesLeft = NoLimit;
    std::size_t capacity = NoLimit;  ///< Where the disk is full.

private:
    static MemoryFile& Of(void* file) { return *static_cast<MemoryFile*>(file); }

    static MP4Result Assign(std::uint64_t& target, std::uint64_t value) {
        target = value;
        return MP4Ok;
    }

    MP4Result Read(void* into, std::uint32_t count) {
        // A read delivers all its bytes or none, and a failed one leaves position and count as
        // they were.
        if (position + count > bytes.size()) return MP4IoError;
        std::memcpy(into, bytes.data() + position, count);
        position += count;
        bytesRead += count;
        return MP4Ok;
    }

    MP4Result Write(const void* from, std::uint32_t count) {
        // Writing may begin at the end but not beyond it, so no gap can arise.
        if (writesLeft == 0 || position > bytes.size()) return MP4IoError;
        --writesLeft;
        const auto at = static_cast<std::size_t>(position);
        // A full disk takes what still fits and then reports the error: with a capacity of 103, 8
        // bytes written at 100 leave 3 behind. The position must not be past the capacity, or the
        // subtraction wraps round.
        const std::size_t written = std::min<std::size_t>(count, capacity - at);
        // Overwrites what is there and lengthens the string by the rest: 20 bytes at 90 in a file
        // of 100 make it 110 long.
        bytes.replace(at, written, static_cast<const char*>(from), written);
        position += written;
        return written == count ? MP4Ok : MP4IoError;
    }
};

/// A handle on a memory file that closes itself.
class OpenFile {
public:
    OpenFile(const MP4OpenParams& params, MP4OpenMode mode) : result(MP4OpenFile(&handle_, &params, mode)) {}
    OpenFile(MemoryFile& file, MP4OpenMode mode) : OpenFile(file.Params(), mode) {}
    OpenFile(std::string bytes, MP4OpenMode mode) : OpenFile(std::make_unique<MemoryFile>(std::move(bytes)), mode) {}
    // The result is dropped here, so a test that cares about it calls Close itself. The body runs
    // before the members are destroyed, while an owned file still exists.
    ~OpenFile() { Close(); }

    operator MP4FileHandle*() const { return handle_; }
    MP4FileHandle* operator->() const { return handle_; }

    // The handle is cleared first, so the destructor doesn't pass a closed one again.
    MP4Result Close() { return MP4CloseFile(std::exchange(handle_, nullptr)); }

    MP4MovieInfo Movie() const {
        MP4MovieInfo info;
        MP4GetMovieInfo(handle_, &info);
        return info;
    }

    MP4TrackInfo Track(std::uint32_t id) const {
        MP4TrackInfo info;
        MP4GetTrackInfo(handle_, id, &info);
        return info;
    }

private:
    // Opens the file first and takes ownership afterwards; until then the parameter keeps it
    // alive.
    OpenFile(std::unique_ptr<MemoryFile> file, MP4OpenMode mode) : OpenFile(*file, mode) { owned_ = std::move(file); }

    std::unique_ptr<MemoryFile> owned_;
    MP4FileHandle* handle_ = nullptr;

public:
    // Has to be declared after handle_. Members are initialised in this order, and the other way
    // round the null initialiser would wipe out the handle that opening has just stored.
    const MP4Result result;
};

}  // namespace kvds::test
