#include "metadata/readers/Ac3Reader.h"

#include <optional>

#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/mpeg/StreamBitReader.h"
#include "metadata/readers/ReaderSupport.h"

namespace kvds {
namespace {

// The tables of ATSC A/52.

/// Each serves two frame-size codes.
constexpr long KilobitRates[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                 192, 224, 256, 320, 384, 448, 512, 576, 640};
constexpr long SamplingRates[] = {48000, 44100, 32000};
/// By audio coding mode. The low-frequency channel is not counted.
constexpr long FullBandwidthChannels[] = {2, 1, 2, 3, 3, 4, 4, 5};

struct SyncFrame {
    std::uint32_t samplingRateCode = 0;
    long bitRate = 0;
    long channels = 0;
};

std::optional<SyncFrame> ParseSyncFrame(CStreamBitReader& in) {
    constexpr std::uint32_t SyncWord = 0x0B77;
    if (in.ReadBits(16) != SyncWord) return std::nullopt;
    in.SkipBits(16);  // crc1
    const std::uint32_t samplingRateCode = in.ReadBits(2);
    const std::uint32_t rateIndex = in.ReadBits(6) / 2;
    in.SkipBits(5 + 3);  // bsid, bsmod
    const std::uint32_t codingMode = in.ReadBits(3);
    if (in.IsAtEnd() || rateIndex >= std::size(KilobitRates)) return std::nullopt;
    return SyncFrame{samplingRateCode, KilobitRates[rateIndex] * 1000, FullBandwidthChannels[codingMode]};
}

}  // namespace

bool CAc3Reader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"audio/x-ac3"});
}

HRESULT CAc3Reader::Read(Extraction& extraction) {
    CMetaDataSection audio;
    RETURN_IF_FAILED(AppendStream(extraction, StreamType::Audio, 0, L"AC3", audio));
    extraction.container.SetString(Key::ContainerFormat, L"AC3");

    CStreamBitReader in(extraction.stream.Get());
    const auto frame = ParseSyncFrame(in);
    if (!frame) return E_FAIL;
    audio.SetLong(Key::BitRate, frame->bitRate);
    if (frame->samplingRateCode >= std::size(SamplingRates)) return E_FAIL;
    audio.SetLong(Key::SamplingRate, SamplingRates[frame->samplingRateCode]);
    audio.SetLong(Key::NumberOfChannels, frame->channels);

    const std::uint64_t size = std::max<std::int64_t>(extraction.stream.GetSize(), 0);
    SetQuantity(extraction.container, Key::Duration, DivideToNearest(size, frame->bitRate / 8));
    return S_OK;
}

}  // namespace kvds
