#include "metadata/readers/RiffChunks.h"

#include <algorithm>
#include <vector>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"

namespace kvds {
namespace {

constexpr std::size_t ChunkHeaderSize = 8;
/// Files hold a few chunks before their sound; a file of countless empty ones must not keep the reader busy.
constexpr int MaxChunksBefore = 64;
/// What a writer that cannot seek back, as one that writes to a pipe, leaves in the size of the last chunk.
constexpr std::uint32_t UnknownSize = 0xFFFFFFFF;

}  // namespace

std::optional<RiffChunk> FindRiffChunk(CStreamWrapper& stream, std::string_view id, std::uint64_t fileSize) {
    std::uint64_t position = FirstRiffChunk;
    for (int chunk = 0; chunk < MaxChunksBefore; ++chunk) {
        const std::vector<std::uint8_t> bytes = ReadBytesAt(stream, position, ChunkHeaderSize);
        ByteReader in(bytes);
        const std::string_view found = in.FourCC();
        const std::uint32_t size = in.U32LE();
        if (!in.Ok()) return std::nullopt;
        position += ChunkHeaderSize;
        const std::uint64_t room = fileSize - std::min(position, fileSize);
        // A size that a file cut short still states is the chunk's, so that the file reads as the whole one would,
        // here as over a connection that breaks off.
        if (found == id) {
            return RiffChunk{
                position, size != UnknownSize ? size : static_cast<std::uint32_t>(std::min<std::uint64_t>(room, size))};
        }
        if (size > room) return std::nullopt;
        // RIFF chunks are padded to an even length.
        position += size + size % 2;
    }
    return std::nullopt;
}

}  // namespace kvds
