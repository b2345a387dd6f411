/*
 * Describes a WAVE file by one audio stream, with a duration worked out from the size of the sound
 * and the byte rate. ParseWaveHeader checks and decodes the fixed start of the file, and
 * FindRiffChunk then looks for the data chunk to get a closer size than the header gives.
 */
#include "metadata/readers/WavReader.h"

#include <optional>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"
#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/readers/ReaderSupport.h"
#include "metadata/readers/RiffChunks.h"

namespace kvds {
namespace {

constexpr const wchar_t* WavMimeType = L"audio/wav";
constexpr std::size_t HeaderSize = 38;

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
    // Each call moves the reader on, so the order of these tests is the order of the fields in the
    // file.
    if (in.FourCC() != "WAVE" || in.FourCC() != "fmt " || in.U32LE() < MinFormatSize) return std::nullopt;
    header.formatTag = in.U16LE();
    header.channels = in.U16LE();
    header.samplingRate = in.U32LE();
    header.bytesPerSecond = in.U32LE();
    // Read divides by the byte rate, so a header with a rate of zero counts as none.
    return header.bytesPerSecond != 0 ? std::optional(header) : std::nullopt;
}

}  // namespace

bool CWavReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {WavMimeType});
}

HRESULT CWavReader::Read(Extraction& extraction) {
    CMetaDataSection audio;
    // Appended before the header is parsed: a file with an unusable header still succeeds, with an
    // audio stream and its container format but no details.
    RETURN_IF_FAILED(AppendStream(extraction, StreamType::Audio, 0, nullptr, audio));
    extraction.container.SetString(Key::ContainerFormat, L"WAVE");

    const std::int64_t fileSize = extraction.stream.GetSize();
    if (fileSize < 0) return E_FAIL;
    const auto header = ParseWaveHeader(ByteReader(ReadUpTo(extraction.stream, HeaderSize)));
    if (!header) return S_OK;

    // The RIFF size counts every chunk, tags and cover art too; only the data chunk is sound.
    std::uint64_t size = header->riffSize != UnknownSize ? header->riffSize : fileSize;
    if (const auto data = FindRiffChunk(extraction.stream, "data", fileSize)) size = data->size;
    // Whole seconds, rounded down: 1,000,000 bytes at 176,400 a second give 5. Without a data
    // chunk, the size from the RIFF header or of the file stands in.
    SetQuantity(extraction.container, Key::Duration, size / header->bytesPerSecond);
    audio.SetLong(Key::NumberOfChannels, header->channels);
    SetQuantity(audio, Key::SamplingRate, header->samplingRate);
    audio.SetString(Key::StreamFormat, GetFormatTagName(header->formatTag));
    if (extraction.mimeType != WavMimeType) extraction.container.SetString(Key::MimeType, WavMimeType);
    return S_OK;
}

}  // namespace kvds
