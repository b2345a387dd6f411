#pragma once

/// The configuration boxes of sample entries other than `esds`.

#include "mp4/Writer.h"

namespace kvds::mp4 {

/// `avcC`, of ISO/IEC 14496-15.
struct AvcConfiguration {
    void Read(Reader& in);
    void Write(Writer& out) const;

    std::uint8_t version = 1;
    std::uint8_t profile = 0;
    std::uint8_t compatibility = 0;
    std::uint8_t level = 0;
    std::uint8_t lengthSizeMinusOne = 0;
    std::uint8_t sequenceSetCount = 0;
    std::uint8_t pictureSetCount = 0;
    Bytes parameterSets;  ///< The sequence sets, then the picture sets, each behind its 16-bit length.
    std::size_t sequenceSetBytes = 0;
};

/// `d263`, of 3GPP TS 26.244.
struct H263Configuration {
    void Transfer(auto& io) { io.Fields(vendor, decoderVersion, level, profile); }

    std::uint32_t vendor = 0;
    std::uint8_t decoderVersion = 0;
    std::uint8_t level = 0;
    std::uint8_t profile = 0;
};

/// `damr`
struct AmrConfiguration {
    void Transfer(auto& io) { io.Fields(vendor, decoderVersion, modeSet, modeChangePeriod, framesPerSample); }

    std::uint32_t vendor = 0;
    std::uint8_t decoderVersion = 0;
    std::uint16_t modeSet = 0;
    std::uint8_t modeChangePeriod = 0;
    std::uint8_t framesPerSample = 0;
};

/// `dawp`
struct AmrWbPlusConfiguration {
    void Transfer(auto& io) { io.Fields(vendor, decoderVersion); }

    std::uint32_t vendor = 0;
    std::uint8_t decoderVersion = 0;
};

/// `devc`, `dqcp` and `dsmv`, of 3GPP2: only noted as present.
struct UnreadConfiguration {
    void Transfer(auto&) {}
};

}  // namespace kvds::mp4
