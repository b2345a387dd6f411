#pragma once

#include "mp4/BoxTree.h"
#include "mp4/CodecConfigurations.h"
#include "mp4/Descriptors.h"

namespace kvds::mp4 {

enum class EntryKind { Visual, Audio, Hint, Generic };

constexpr bool IsVideo(MP4HandlerClass handlerClass) {
    return handlerClass == MP4HandlerVideo || handlerClass == MP4HandlerInterleaved;
}

EntryKind EntryKindOf(MP4HandlerClass handlerClass);

struct VisualFields {
    static constexpr std::uint32_t Dpi72 = 0x00480000;

    void Transfer(auto& io) {
        io.Fields(version, revision, vendor, temporalQuality, spatialQuality, width, height, horizontalResolution,
                  verticalResolution, dataSize, frameCount, compressorName, depth, colorTableId);
    }

    std::uint16_t version = 0;
    std::uint16_t revision = 0;
    std::uint32_t vendor = 0;
    std::uint32_t temporalQuality = 0;
    std::uint32_t spatialQuality = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t horizontalResolution = Dpi72;
    std::uint32_t verticalResolution = Dpi72;
    std::uint32_t dataSize = 0;
    std::uint16_t frameCount = 1;
    std::array<std::uint8_t, 32> compressorName{};
    std::uint16_t depth = 24;
    std::uint16_t colorTableId = 0xFFFF;
};

struct AudioFields {
    void Transfer(auto& io) {
        io.Fields(version, revision, vendor, channelCount, sampleSize, compressionId, packetSize, sampleRate);
        if (version == 1) io.Fields(samplesPerPacket, bytesPerPacket, bytesPerFrame, bytesPerSample);
    }

    std::uint32_t RateInHertz() const { return wideSampleRate.value_or(sampleRate >> 16); }

    std::uint16_t version = 0;
    std::uint16_t revision = 0;
    std::uint32_t vendor = 0;
    std::uint16_t channelCount = 2;
    std::uint16_t sampleSize = 16;
    std::uint16_t compressionId = 0;
    std::uint16_t packetSize = 0;
    std::uint32_t sampleRate = 0;                 ///< 16.16
    std::optional<std::uint32_t> wideSampleRate;  ///< In hertz, from a version 2 description or an AVI stream.

    // QuickTime's version 1.
    std::uint32_t samplesPerPacket = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t bytesPerSample = 0;
};

/// One coding format of a track. Only the fields and configurations of its kind are in use.
struct SampleEntry {
    explicit SampleEntry(EntryKind entryKind) : kind(entryKind) {}

    void Read(Box box);
    void Write(Writer& out);

    EntryKind kind;
    MP4FourCC type;
    std::uint16_t dataReferenceIndex = 1;
    Slot<EsDescriptor> esds;

    VisualFields visual;
    Slot<AvcConfiguration> avcC;
    Slot<StreamRates<4>> btrt;
    Slot<H263Configuration> d263;

    AudioFields audio;
    Slot<AmrConfiguration> damr;
    Slot<AmrWbPlusConfiguration> dawp;
    Slot<UnreadConfiguration> devc;
    Slot<UnreadConfiguration> dqcp;
    Slot<UnreadConfiguration> dsmv;

    Bytes extension;  ///< All that follows the fixed fields, when none of it is a configuration known here.
};

/// `stsd`
struct SampleDescription : Leaf {
    /// Further entries are not read: each costs far more memory than its smallest box.
    static constexpr std::uint32_t MaxEntries = 1024;

    void Read(Reader& in, const Anchor& anchor);
    void Write(Writer& out);

    /// The first entry, which stands for the track; MP4Missing unless there is one of that kind.
    const SampleEntry& First(EntryKind kind) const;

    /// Stores the values in the first entry's `esds` and `btrt`.
    void SetRates(std::uint32_t largestSample, std::uint32_t peakBitRate, std::uint32_t averageBitRate);

    FullBox full;
    std::vector<SampleEntry> entries;
};

}  // namespace kvds::mp4
