#include "metadata/readers/WavReader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"
#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/readers/ReaderSupport.h"

namespace kvds {
namespace {

constexpr const wchar_t* WavMimeType = L"audio/wav";
constexpr std::size_t HeaderSize = 38;
constexpr std::size_t ChunkHeaderSize = 8;
/// Where the chunks begin, after "RIFF", its size and "WAVE".
constexpr std::uint64_t FirstChunk = 12;
/// Files hold a few chunks before their sound; a file of countless empty ones must not keep the reader busy.
constexpr int MaxChunksBeforeData = 64;

/// What a writer that cannot seek back leaves in a size field.
constexpr std::uint32_t UnknownSize = 0xFFFFFFFF;

struct WaveHeader {
    std::uint32_t riffSize = 0;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplingRate = 0;
    std::uint32_t bytesPerSecond = 0;
};

std::optional<WaveHeader> ParseWaveHeader(ByteReader in) {
    constexpr std::uint32_t MinFormatSize = 14;
    if (in.Remaining() < HeaderSize || in.FourCC() != "RIFF") return std::nullopt;
    WaveHeader header;
    header.riffSize = in.U32LE();
    if (in.FourCC() != "WAVE" || in.FourCC() != "fmt " || in.U32LE() < MinFormatSize) return std::nullopt;
    header.formatTag = in.U16LE();
    header.channels = in.U16LE();
    header.samplingRate = in.U32LE();
    header.bytesPerSecond = in.U32LE();
    return header.bytesPerSecond != 0 ? std::optional(header) : std::nullopt;
}

/// The size of the "data" chunk, when it lies whole within the file.
std::optional<std::uint32_t> FindDataSize(CStreamWrapper& stream, std::uint64_t fileSize) {
    std::uint64_t position = FirstChunk;
    for (int chunk = 0; chunk < MaxChunksBeforeData; ++chunk) {
        const std::vector<std::uint8_t> bytes = ReadBytesAt(stream, position, ChunkHeaderSize);
        ByteReader in(bytes);
        const std::string_view id = in.FourCC();
        const std::uint32_t size = in.U32LE();
        if (!in.Ok()) return std::nullopt;
        position += ChunkHeaderSize;
        if (size > fileSize - std::min(position, fileSize)) return std::nullopt;
        if (id == "data") return size;
        // RIFF chunks are padded to an even length.
        position += size + size % 2;
    }
    return std::nullopt;
}

}  // namespace

bool CWavReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {WavMimeType});
}

HRESULT CWavReader::Read(Extraction& extraction) {
    CMetaDataSection audio;
    RETURN_IF_FAILED(AppendStream(extraction, StreamType::Audio, 0, nullptr, audio));
    extraction.container.SetString(Key::ContainerFormat, L"WAVE");

    const std::int64_t fileSize = extraction.stream.GetSize();
    if (fileSize < 0) return E_FAIL;
    const auto header = ParseWaveHeader(ByteReader(ReadUpTo(extraction.stream, HeaderSize)));
    if (!header) return S_OK;

    // The RIFF size counts every chunk, tags and cover art too; only the data chunk is sound.
    std::uint64_t size = header->riffSize != UnknownSize ? header->riffSize : fileSize;
    if (const auto dataSize = FindDataSize(extraction.stream, fileSize)) size = *dataSize;
    SetQuantity(extraction.container, Key::Duration, size / header->bytesPerSecond);
    audio.SetLong(Key::NumberOfChannels, header->channels);
    SetQuantity(audio, Key::SamplingRate, header->samplingRate);
    audio.SetString(Key::StreamFormat, GetFormatTagName(header->formatTag));
    if (extraction.mimeType != WavMimeType) extraction.container.SetString(Key::MimeType, WavMimeType);
    return S_OK;
}

}  // namespace kvds
