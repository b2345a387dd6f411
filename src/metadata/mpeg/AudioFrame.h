#pragma once

#include <optional>

#include "metadata/mpeg/StreamBitReader.h"

// The frame headers of MPEG audio (ISO/IEC 11172-3 and 13818-3) and of AAC in ADTS (ISO/IEC 13818-7).
namespace kvds {

enum class AudioLayer { I = 1, II, III, Adts };
enum class AudioVersion { Mpeg1, Mpeg2, Mpeg25 };

struct AudioFrame {
    AudioLayer layer;
    /// Says nothing for ADTS.
    AudioVersion version;
    int samplingRate;
    /// For ADTS, the channel configuration.
    int channels;
    /// Bits per second.
    int bitRate;
    int samples;
    /// In bytes, with the header, and never less than that.
    int length;
};

/// What ParseAudioFrame may need.
inline constexpr std::size_t MaxAudioHeaderSize = 7;

/// By sampling_frequency_index.
inline constexpr int AacSamplingRates[] = {96000, 88200, 64000, 48000, 44100, 32000,
                                           24000, 22050, 16000, 12000, 11025, 8000};

/// "ADIF", which starts an AAC file that has one header and no frames.
inline constexpr std::uint32_t AdifId = 0x41444946;

/// Moves on to the next sync word, which may well be a false one. False when the reader ends first.
bool FindAudioSync(CStreamBitReader& bits);

/// The layer that a header with a sync word claims, valid or not.
AudioLayer GetAudioLayer(ByteSpan header);

/// Nothing for bytes that begin with no valid header, and for the free format, whose frames state no length.
std::optional<AudioFrame> ParseAudioFrame(ByteSpan header);

/// Whether two frames may belong to one stream.
bool AreAlike(const AudioFrame& first, const AudioFrame& second);

/// Whether the frame that the reader stands at begins a run of so many frames of its kind, each beginning where the one
/// before ends. A true frame has such neighbours; a false sync word in other data rarely has even one.
bool BeginsRunOfFrames(CStreamBitReader& bits, const AudioFrame& frame, int count);

}  // namespace kvds
