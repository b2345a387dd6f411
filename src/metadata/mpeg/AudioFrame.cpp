/*
 * Finds and decodes the frame headers of MPEG audio and ADTS. FindAudioSync stops at anything that
 * looks like a sync word, ParseAudioFrame checks the fields there and works out the frame's
 * length, and BeginsRunOfFrames follows such lengths to see whether more frames of the kind come
 * next. Nothing is kept between calls, and only FindAudioSync moves the reader.
 */
#include "metadata/mpeg/AudioFrame.h"

#include <iterator>

#include "metadata/mpeg/MpegBitSource.h"

namespace kvds {
namespace {

/// In kbit/s, by layer and index. The indexes 0 and 15 have none.
constexpr short Mpeg1BitRates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
// Each row lists 15 rates, so the sixteenth is zero and index 15 is turned away just like index 0.
// MPEG 2 and 2.5 share this table.
constexpr short Mpeg2BitRates[3][16] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

/// By version and index. The index 3 has none.
constexpr int SamplingRates[3][4] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

/// The fields of a header, counted in bits from its start.
class HeaderBits {
public:
    explicit HeaderBits(ByteSpan header) {
        // Eight rounds whatever the size put the first byte at the top; missing bytes count as
        // zeros, so callers must check the size themselves.
        for (std::size_t i = 0; i < 8; ++i) bits_ = bits_ << 8 | (i < header.size() ? header[i] : 0);
    }

    // The left shift drops what precedes the field, the right shift what follows it. In FF FB,
    // Field(11, 2) is 3 and Field(13, 2) is 1: MPEG 1, layer III.
    int Field(int offset, int width) const { return static_cast<int>(bits_ << offset >> (64 - width)); }

private:
    std::uint64_t bits_ = 0;
};

constexpr bool HasFullSync(std::uint32_t first13Bits) {
    return first13Bits >> 1 == 0xFFF;
}

/// MPEG 2.5 gives up the last bit of the sync word to name itself.
constexpr bool HasSync(std::uint32_t first13Bits) {
    return HasFullSync(first13Bits) || first13Bits == 0x1FFC;
}

std::optional<AudioFrame> ParseMpegFrame(const HeaderBits& header, AudioLayer layer) {
    constexpr int SingleChannel = 3;
    const int versionCode = header.Field(11, 2);
    const int bitRateIndex = header.Field(16, 4);
    const int samplingIndex = header.Field(20, 2);
    const int padding = header.Field(22, 1);
    const int mode = header.Field(24, 2);

    AudioFrame frame{};
    frame.layer = layer;
    // Code 1 never gets here: a full sync word leaves 2 or 3, and the shorter one that HasSync
    // accepts has 0.
    frame.version = versionCode == 3   ? AudioVersion::Mpeg1
                    : versionCode == 2 ? AudioVersion::Mpeg2
                                       : AudioVersion::Mpeg25;
    const bool isMpeg1 = frame.version == AudioVersion::Mpeg1;
    frame.bitRate = 1000 * (isMpeg1 ? Mpeg1BitRates : Mpeg2BitRates)[static_cast<int>(layer) - 1][bitRateIndex];
    frame.samplingRate = SamplingRates[static_cast<int>(frame.version)][samplingIndex];
    // Must come before the length, which divides by the sampling rate.
    if (frame.bitRate == 0 || frame.samplingRate == 0) return std::nullopt;

    frame.channels = mode == SingleChannel ? 1 : 2;
    frame.samples = layer == AudioLayer::I ? 384 : layer == AudioLayer::III && !isMpeg1 ? 576 : 1152;
    const int slotSize = layer == AudioLayer::I ? 4 : 1;
    frame.length = (frame.samples / 8 / slotSize * frame.bitRate / frame.samplingRate + padding) * slotSize;
    return frame;
}

std::optional<AudioFrame> ParseAdtsFrame(const HeaderBits& header) {
    constexpr int HeaderSize = 7;
    constexpr int CrcSize = 2;
    const bool hasCrc = !header.Field(15, 1);
    const int samplingIndex = header.Field(18, 4);
    if (samplingIndex >= std::ssize(AacSamplingRates)) return std::nullopt;

    AudioFrame frame{};
    frame.layer = AudioLayer::Adts;
    frame.samplingRate = AacSamplingRates[samplingIndex];
    frame.channels = header.Field(23, 3);
    frame.samples = 1024;
    frame.length = header.Field(30, 13);
    // Worked out from this one frame, so it changes with the frame's length: 371 bytes at 44100 Hz
    // make 127821 bits per second.
    frame.bitRate = static_cast<int>(BytesToBits(frame.length) * frame.samplingRate / frame.samples);
    return frame.length >= HeaderSize + (hasCrc ? CrcSize : 0) ? std::optional(frame) : std::nullopt;
}

}  // namespace

bool FindAudioSync(CStreamBitReader& bits) {
    return SkipBytesUntil(bits, [](std::uint32_t next) { return HasSync(next >> (32 - 13)); });
}

AudioLayer GetAudioLayer(ByteSpan header) {
    // The codes 3, 2 and 1 stand for layers I, II and III; 0 is what ADTS has there.
    return static_cast<AudioLayer>(4 - HeaderBits(header).Field(13, 2));
}

std::optional<AudioFrame> ParseAudioFrame(ByteSpan header) {
    const HeaderBits bits(header);
    const std::uint32_t sync = bits.Field(0, 13);
    const AudioLayer layer = GetAudioLayer(header);
    if (layer == AudioLayer::Adts) {
        return HasFullSync(sync) && header.size() >= MaxAudioHeaderSize ? ParseAdtsFrame(bits) : std::nullopt;
    }
    return HasSync(sync) && header.size() >= sizeof(std::uint32_t) ? ParseMpegFrame(bits, layer) : std::nullopt;
}

bool AreAlike(const AudioFrame& first, const AudioFrame& second) {
    // Bit rate and channels may change within a stream. The version needs no test, as no two
    // versions share a sampling rate.
    return first.layer == second.layer && first.samplingRate == second.samplingRate;
}

bool BeginsRunOfFrames(CStreamBitReader& bits, const AudioFrame& frame, int count) {
    std::size_t offset = 0;
    // The count includes the given frame, so 3 checks two more and 1 checks none. Each is compared
    // with the first, and the reader stays where it is.
    for (AudioFrame last = frame; --count > 0;) {
        offset += static_cast<std::size_t>(last.length);
        ByteReader in(bits.PeekBytes(offset + MaxAudioHeaderSize));
        in.Skip(offset);
        const auto next = ParseAudioFrame(in.Rest());
        if (!next || !AreAlike(frame, *next)) return false;
        last = *next;
    }
    return true;
}

}  // namespace kvds
