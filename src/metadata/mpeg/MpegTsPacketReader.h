#pragma once

#include <optional>

#include "metadata/mpeg/MpegLayer.h"

namespace kvds {

inline constexpr int TsPacketSize = 188;
inline constexpr std::uint8_t TsSyncByte = 0x47;

/// Delivers the payload of the first PID of a transport stream that carries the wanted stream id. With AnyStreamId it
/// delivers nothing and only collects the ids.
///
/// Data that does not begin with a sync byte passes through as it is, so start it at a packet's boundary.
class CMpegTsPacketReader : public MpegLayer<CMpegTsPacketReader, CStreamBitReader> {
public:
    CMpegTsPacketReader(CStreamBitReader source, int wantedId);

    bool IsTransportStream() const { return isTransportStream_; }

private:
    friend MpegLayer;

    void Step();
    void EnterPacket();

    bool isTransportStream_;
    std::optional<std::uint32_t> selectedPid_;
    /// The bytes of the current packet that are still to be delivered.
    int payloadLeft_ = 0;
};

}  // namespace kvds
