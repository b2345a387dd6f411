#include "metadata/readers/AiffReader.h"

#include <optional>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"
#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/readers/ReaderSupport.h"

namespace kvds {
namespace {

constexpr std::size_t HeaderSize = 38;

struct CommonChunk {
    std::uint16_t channels = 0;
    std::uint32_t frames = 0;
    std::uint16_t sampleSize = 0;
    std::int64_t samplingRate = 0;
};

/// The integer part of an 80-bit IEEE extended number, from the top 56 bits of its mantissa.
std::int64_t ReadExtended(ByteReader& in) {
    constexpr std::uint16_t SignBit = 0x8000;
    constexpr int ExponentBias = 16383;
    constexpr int FractionBits = 55;

    const std::uint16_t signAndExponent = in.U16BE();
    std::uint64_t value = in.U64BE() >> 8;
    if (const int exponent = signAndExponent & ~SignBit; exponent != 0) {
        const bool normalized = value >> FractionBits != 0;
        const int shift = exponent - ExponentBias - FractionBits - (normalized ? 0 : 1);
        if (shift <= -64 || shift >= 64) return 0;
        value = shift > 0 ? value << shift : value >> -shift;
    }
    return static_cast<std::int64_t>(signAndExponent & SignBit ? 0 - value : value);
}

std::optional<CommonChunk> ParseAiffHeader(ByteReader in) {
    constexpr std::uint32_t CommonChunkSize = 18;
    if (in.FourCC() != "FORM") return std::nullopt;
    in.Skip(sizeof(std::uint32_t));
    if (in.FourCC() != "AIFF" || in.FourCC() != "COMM" || in.U32BE() != CommonChunkSize) return std::nullopt;
    CommonChunk common;
    common.channels = in.U16BE();
    common.frames = in.U32BE();
    common.sampleSize = in.U16BE();
    common.samplingRate = ReadExtended(in);
    return in.Ok() ? std::optional(common) : std::nullopt;
}

}  // namespace

bool CAiffReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"audio/aiff"});
}

HRESULT CAiffReader::Read(Extraction& extraction) {
    CMetaDataSection audio;
    RETURN_IF_FAILED(AppendStream(extraction, StreamType::Audio, 0, UnknownFormat, audio));
    extraction.container.SetString(Key::ContainerFormat, L"AIFF");

    const auto common = ParseAiffHeader(ByteReader(ReadUpTo(extraction.stream, HeaderSize)));
    if (!common) return S_OK;
    audio.SetLong(Key::NumberOfChannels, common->channels);
    audio.SetLong(Key::SampleSize, common->sampleSize);
    audio.SetLong(Key::SamplingRate, static_cast<long>(common->samplingRate));
    if (common->samplingRate > 0) {
        SetQuantity(extraction.container, Key::Duration, common->frames / common->samplingRate);
    }
    return S_OK;
}

}  // namespace kvds
