// ISO/IEC 11172-1, 2.4.3.3, and ISO/IEC 13818-1, 2.4.3.6.

#include "metadata/mpeg/MpegPesReader.h"

#include <type_traits>

namespace kvds {
namespace {

constexpr int PrivateStream1 = 0xBD;
constexpr int PaddingStream = 0xBE;
constexpr int PrivateStream2 = 0xBF;

constexpr std::uint32_t StuffingByte = 0xFF;
constexpr std::uint32_t Mpeg1NoTimeStamps = 0x0F;

constexpr std::uint32_t PtsOnly = 0b10;
constexpr std::uint32_t PtsAndDts = 0b11;

struct SubStreamKind {
    std::uint32_t first;
    std::uint32_t last;
    /// The bytes between the sub-stream's number and its payload.
    int headerSize;
};

constexpr SubStreamKind SubStreamKinds[] = {
    {0x20, 0x3F, 1},  // subpictures
    {0x80, 0x8F, 3},  // AC-3 and DTS
    {0xA0, 0xAF, 7},  // linear PCM
};

}  // namespace

template <class Source>
void PesReaderOver<Source>::Step() {
    if (!std::exchange(hasStarted_, true)) SkipBytesUntil(source_, IsStartCode);

    if (payloadLeft_ > 0) {
        this->DeliverByte();
        --payloadLeft_;
    } else if (IsPesStartCode(source_.PeekBits(32))) {
        EnterPacket();
    } else {
        this->DeliverByte();
    }
}

template <class Source>
bool PesReaderOver<Source>::TrustsLengths() const {
    if constexpr (std::is_same_v<Source, CMpegTsPacketReader>) {
        return !source_.IsTransportStream();
    } else {
        return true;
    }
}

template <class Source>
void PesReaderOver<Source>::EnterPacket() {
    int streamId = source_.ReadBits(32) & 0xFF;
    const std::int64_t length = source_.ReadBits(16);
    const std::int64_t end = source_.GetBitPosition() + BytesToBits(length);
    // Only a video packet of a transport stream may leave its length open, with 0. One met elsewhere runs to the next
    // start code too.
    const bool isBounded = length > 0 && TrustsLengths();
    if (this->wantedId_ == AnyStreamId) this->wantedId_ = streamId;

    if (streamId == PrivateStream2) return source_.SkipBits(BytesToBits(length));
    if (streamId == PaddingStream) return isBounded ? source_.SkipBits(BytesToBits(length)) : SkipPadding(end);
    if (ReadHeader()) {
        if (streamId == PrivateStream1) streamId = ReadSubStreamHeader().value_or(PrivateStream1);
        if (streamId != PrivateStream1) this->streamIds_.insert(streamId);
        if (streamId != this->wantedId_) return source_.SkipBits(end - source_.GetBitPosition());
    }
    // The rest is payload, and so is that of a packet whose header is amiss, whatever its stream.
    if (isBounded) payloadLeft_ = std::max<std::int64_t>(end - source_.GetBitPosition(), 0) / 8;
}

/// Where the length is not trusted, only as far as the bytes bear it out.
template <class Source>
void PesReaderOver<Source>::SkipPadding(std::int64_t end) {
    while (!source_.IsAtEnd() && source_.GetBitPosition() < end) {
        if (source_.ReadBits(8) != StuffingByte) break;
    }
}

template <class Source>
bool PesReaderOver<Source>::ReadHeader() {
    if (!SkipBytesUntil(source_, [](std::uint32_t next) { return next >> 24 != StuffingByte; })) return false;
    switch (source_.PeekBits(2)) {
    case 0b11: return false;
    case 0b10: ReadMpeg2Header(); break;
    default: ReadMpeg1Header();
    }
    return true;
}

template <class Source>
void PesReaderOver<Source>::ReadMpeg1Header() {
    NoteSyntax(PesSyntax::Mpeg1);
    if (source_.PeekBits(2) == 0b01) source_.SkipBits(16);  // STD buffer scale and size

    if (source_.PeekBits(8) == Mpeg1NoTimeStamps) {
        source_.SkipBits(8);
    } else {
        ReadTimeStamps(source_.PeekBits(4));
    }
}

template <class Source>
void PesReaderOver<Source>::ReadMpeg2Header() {
    NoteSyntax(PesSyntax::Mpeg2);
    source_.SkipBits(8);
    const std::uint32_t timeStampFlags = source_.ReadBits(2);
    source_.SkipBits(6);
    const std::int64_t length = source_.ReadBits(8);
    const std::int64_t end = source_.GetBitPosition() + BytesToBits(length);
    ReadTimeStamps(timeStampFlags);
    source_.SkipBits(end - source_.GetBitPosition());
}

template <class Source>
void PesReaderOver<Source>::ReadTimeStamps(std::uint32_t flags) {
    if (flags != PtsOnly && flags != PtsAndDts) return;

    source_.SkipBits(4);
    std::int64_t pts = 0;
    for (const int width : {3, 15, 15}) {
        pts = pts << width | source_.ReadBits(width);
        source_.SkipBits(1);  // marker
    }
    if (source_.IsAtEnd()) return;  // A stamp that is cut short would be far too small.

    // The 33-bit clock wraps every 26.5 hours, also inside a recording: each stamp counts from the first one met.
    const PtsRange known = ptsRange_.value_or(PtsRange{pts, pts, pts});
    const std::int64_t sinceFirst = (pts - known.first) & PtsMask;
    const std::int64_t stamp = known.first + (sinceFirst < PtsWrap / 2 ? sinceFirst : sinceFirst - PtsWrap);
    ptsRange_ = {known.first, std::min(known.smallest, stamp), std::max(known.largest, stamp)};
    if (flags == PtsAndDts) source_.SkipBits(40);
}

template <class Source>
std::optional<int> PesReaderOver<Source>::ReadSubStreamHeader() {
    const std::uint32_t number = source_.ReadBits(8);
    for (const SubStreamKind& kind : SubStreamKinds) {
        if (number < kind.first || number > kind.last) continue;
        source_.SkipBits(BytesToBits(kind.headerSize));
        return PrivateStream1 << 8 | number;
    }
    return std::nullopt;
}

template <class Source>
void PesReaderOver<Source>::NoteSyntax(PesSyntax syntax) {
    syntax_ = syntax_ == PesSyntax::None || syntax_ == syntax ? syntax : PesSyntax::Mixed;
}

template class PesReaderOver<CMpegTsPacketReader>;
template class PesReaderOver<CStreamBitReader>;

}  // namespace kvds
