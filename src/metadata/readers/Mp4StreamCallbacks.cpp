/*
 * Lets the MP4 library read an IStream through a table of file callbacks. The stream travels as an
 * untyped pointer, first as the name given to Open and then as the file handle given to the
 * others. The read position is therefore the stream's own, shared with whoever else uses it.
 */
#include "metadata/readers/Mp4StreamCallbacks.h"

#include "foundation/streams/StreamWrapper.h"

namespace kvds {
namespace {

// The pointer must have been an IStream* when it became void*; another interface of the object
// would not survive the cast.
IStream* AsStream(void* file) {
    return static_cast<IStream*>(file);
}

MP4Result IoResult(bool succeeded) {
    return succeeded ? MP4Ok : MP4IoError;
}

MP4Result Open(void* name, void** file, MP4OpenMode mode, void*) {
    if (!name || !file || mode != MP4ModeMetadata) return MP4BadArgument;
    if (!CStreamWrapper(AsStream(name)).SeekTo(0)) return MP4IoError;
    // Balanced by the Release in Close. It follows the seek, so a failed open leaves no reference
    // behind.
    AsStream(name)->AddRef();
    *file = name;
    return MP4Ok;
}

MP4Result Close(void* file, void*) {
    if (!file) return MP4BadArgument;
    AsStream(file)->Release();
    return MP4Ok;
}

MP4Result Seek(void* file, const std::uint64_t* position, void*) {
    return IoResult(CStreamWrapper(AsStream(file)).SeekTo(*position));
}

MP4Result Tell(void* file, std::uint64_t* position, void*) {
    return IoResult(CStreamWrapper(AsStream(file)).Tell(*position));
}

/// An unknown size is a failure too: the size is all that keeps a box from claiming gigabytes.
MP4Result Size(void* file, std::uint64_t* size, void*) {
    const std::int64_t known = CStreamWrapper(AsStream(file)).GetSize();
    *size = known;
    return IoResult(known >= 0);
}

MP4Result Read(void* file, void* buffer, std::uint32_t count, void*) {
    if (!file || !buffer) return MP4BadArgument;
    return IoResult(SUCCEEDED(ReadStreamFully(AsStream(file), buffer, count)));
}

MP4Result Write(void* file, const void* buffer, std::uint32_t, void*) {
    return file && buffer ? MP4IoError : MP4BadArgument;
}

}  // namespace

MP4OpenParams Mp4ParamsForStream(IStream* stream) {
    return {Open, Close, Seek, Tell, Size, Read, Write, stream, {}};
}

}  // namespace kvds
