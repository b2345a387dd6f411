#pragma once

/// The tag-and-length descriptors of ISO/IEC 14496-1.

#include "mp4/Writer.h"

namespace kvds::mp4 {

enum DescriptorTag : std::uint8_t {
    EsDescriptorTag = 3,
    DecoderConfigTag = 4,
    DecoderSpecificInfoTag = 5,
    SlConfigTag = 6,
    EsIdIncTag = 14,
    InitialObjectDescriptorTag = 16,
};

std::uint32_t ReadDescriptorLength(Reader& in);

/// Reads the tag, which must be `expected`, and returns the length.
std::uint32_t EnterDescriptor(Reader& in, DescriptorTag expected);

/// The buffer size and bit rates of a stream, as `btrt` holds them and, with a narrower buffer size, `esds`.
template <std::size_t BufferSizeWidth>
struct StreamRates {
    void Transfer(auto& io) {
        io.Number(bufferSize, BufferSizeWidth);
        io.Fields(maxBitRate, averageBitRate);
    }

    void Read(Reader& in) {
        if (in.Remaining() >= BufferSizeWidth + sizeof maxBitRate + sizeof averageBitRate) position = in.Position();
        Transfer(in);
    }

    static constexpr std::uint64_t MaxBufferSize = (std::uint64_t{1} << 8 * BufferSizeWidth) - 1;

    std::uint32_t bufferSize = 0;
    std::uint32_t maxBitRate = 0;
    std::uint32_t averageBitRate = 0;
    std::optional<std::uint64_t> position;  ///< Where the source has them.
};

/// The sync-layer configuration. MP4 files use the predefined one, and only that can be written.
struct SlConfig {
    enum Predefined : std::uint8_t { Custom = 0, NullHeader = 1, ForMp4 = 2 };

    enum Flags : std::uint8_t {
        AccessUnitStart = 0x80,
        AccessUnitEnd = 0x40,
        RandomAccessPoint = 0x20,
        RandomAccessUnitsOnly = 0x10,
        Padding = 0x08,
        TimeStamps = 0x04,
        Idle = 0x02,
        HasDuration = 0x01,
    };

    void Read(Reader& in);

    std::uint8_t predefined = ForMp4;
    std::uint8_t flags = 0;
    std::uint32_t timeStampResolution = 0;
    std::uint32_t ocrResolution = 0;
    std::uint8_t timeStampLength = 0;
    std::uint8_t ocrLength = 0;
    std::uint8_t accessUnitLength = 0;
    std::uint8_t instantBitRateLength = 0;
    std::uint16_t sequenceLengths = 0;  ///< Degradation priority (4 bits), access unit (5), packet (5), extension (2).
    std::uint32_t timeScale = 0;
    std::uint16_t accessUnitDuration = 0;
    std::uint16_t compositionUnitDuration = 0;
    std::uint64_t startDecodingTimeStamp = 0;
    std::uint64_t startCompositionTimeStamp = 0;
};

/// `esds`
struct EsDescriptor {
    void Read(Reader& in);
    void Write(Writer& out);

    FullBox full;
    std::uint16_t esId = 0;
    std::uint8_t priority = 0;
    std::optional<std::uint16_t> dependsOnEsId;
    std::optional<std::string> url;
    std::optional<std::uint16_t> ocrEsId;

    std::uint8_t objectType = 0;
    std::uint8_t streamType = 0;
    bool upStream = false;
    StreamRates<3> rates;
    Bytes decoderSpecificInfo;

    SlConfig slConfig;

private:
    void ReadDecoderConfig(Reader& in);
    Bytes EncodeDecoderConfig();
};

}  // namespace kvds::mp4
