/*
 * Cuts the next box or RIFF chunk out of its parent and moves the parent's cursor behind it. Both
 * functions derive the end from the stated size and mark as open-ended whatever runs past the
 * parent.
 */
#include "mp4/Box.h"

#include "mp4/Arithmetic.h"
#include "mp4/Error.h"

namespace kvds::mp4 {

std::optional<Box> NextBox(Reader& parent) {
    if (parent.Remaining() < BoxHeaderSize) return std::nullopt;
    // Parsing a copy leaves the parent's cursor in place if no box is found.
    Reader in = parent;
    const std::uint64_t start = in.Position();
    std::uint64_t size = in.U32();
    BoxType type(in.FourCC());
    const bool toEndOfFile = size == 0;
    if (size == LargeSizeMark) {
        size = in.U64();
        Require(in.Failed() || (size != 0 && size <= Max64 - start), MP4Malformed);
    }
    if (type.IsExtended()) {
        if (in.Remaining() < type.extension.size()) return std::nullopt;
        in.Fields(type.extension);
    }

    // The size includes the header: from start 100, size 24 ends at 124, while size 4 ends inside
    // the header and is no box.
    const std::uint64_t end = toEndOfFile ? in.SourceSize() : start + size;
    if (in.Failed() || end < in.Position()) return std::nullopt;
    parent.SeekTo(end);
    return Box{type, start, parent.Stretch(in.Position(), end), toEndOfFile || end > parent.End()};
}

std::optional<Box> NextChunk(Reader& parent) {
    if (parent.Remaining() < BoxHeaderSize) return std::nullopt;
    const std::uint64_t start = parent.Position();
    MP4FourCC type = parent.FourCC();
    const std::uint32_t size = parent.U32LE();
    const std::uint64_t end = parent.Position() + size;
    Reader payload = parent.Stretch(parent.Position(), end);
    if (type == MP4FourCC()) return std::nullopt;  // space that was never written, of which there may be gigabytes
    // Reading the list type also moves the payload's cursor to the first child.
    if (type == "LIST") type = payload.FourCC();
    if (parent.Failed()) return std::nullopt;
    parent.SeekTo(end + size % 2);  // chunks are padded to an even size
    return Box{BoxType(type), start, payload, end > parent.End()};
}

}  // namespace kvds::mp4
