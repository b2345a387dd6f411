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
        if (size > fileSize - std::min(position, fileSize)) return std::nullopt;
        if (found == id) return RiffChunk{position, size};
        // RIFF chunks are padded to an even length.
        position += size + size % 2;
    }
    return std::nullopt;
}

}  // namespace kvds
