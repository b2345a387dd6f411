#include "metadata/mpeg/MpegTsPacketReader.h"

namespace kvds {

CMpegTsPacketReader::CMpegTsPacketReader(CStreamBitReader source, int wantedId)
    : MpegLayer(std::move(source), wantedId), isTransportStream_(source_.PeekBits(8) == TsSyncByte) {}

void CMpegTsPacketReader::Step() {
    if (!isTransportStream_) {
        DeliverByte();
    } else if (payloadLeft_ > 0) {
        DeliverByte();
        --payloadLeft_;
    } else {
        EnterPacket();
    }
}

// ISO/IEC 13818-1, 2.4.3.2.
void CMpegTsPacketReader::EnterPacket() {
    constexpr int HeaderSize = 4;
    constexpr int StartCodeSize = 4;

    source_.SkipBits(8 + 3);  // sync byte; error, unit start and priority flags
    const std::uint32_t pid = source_.ReadBits(13);
    source_.SkipBits(2);  // scrambling control
    const bool hasAdaptationField = source_.ReadBits(1);
    source_.SkipBits(1 + 4);  // payload flag, continuity counter

    int payloadSize = TsPacketSize - HeaderSize;
    if (hasAdaptationField) {
        // A length that overruns the packet must not put every later packet out of step.
        const int length = std::min(static_cast<int>(source_.ReadBits(8)), payloadSize - 1);
        source_.SkipBits(BytesToBits(length));
        payloadSize -= 1 + length;
    }

    if (const std::uint32_t next = source_.PeekBits(32); payloadSize >= StartCodeSize && IsPesStartCode(next)) {
        const int streamId = next & 0xFF;
        streamIds_.insert(streamId);
        if (!selectedPid_ && streamId == wantedId_) selectedPid_ = pid;
    }

    if (pid == selectedPid_) {
        payloadLeft_ = payloadSize;
    } else {
        source_.SkipBits(BytesToBits(payloadSize));
    }
}

}  // namespace kvds
