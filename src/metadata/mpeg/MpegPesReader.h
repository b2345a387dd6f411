#pragma once

#include <optional>

#include "metadata/mpeg/MpegTsPacketReader.h"

namespace kvds {

/// The form of the PES headers met so far.
enum class PesSyntax { None, Mpeg1, Mpeg2, Mixed };

/// Presentation time stamps count 90,000 to the second, modulo this.
constexpr std::int64_t PtsWrap = std::int64_t{1} << 33;
constexpr std::int64_t PtsMask = PtsWrap - 1;

/// Of presentation time stamps. The first is as read; the others are the nearest to it that the clock allows, so that
/// they may lie below 0 or above the clock's end.
struct PtsRange {
    std::int64_t first;
    std::int64_t smallest;
    std::int64_t largest;
};

/// Delivers the payload of the PES packets with the wanted stream id; with AnyStreamId, that of the first packet's.
/// What lies between packets, such as pack headers, is delivered too.
///
/// Every packet of a program stream states its length, and the next packet begins where it says. In a transport stream
/// a video packet need not, so there the next packet begins at the next start code.
///
/// A sub-stream of private stream 1 has the id 0xBD00 plus its number.
template <class Source>
class PesReaderOver : public MpegLayer<PesReaderOver<Source>, Source> {
    using Base = MpegLayer<PesReaderOver, Source>;

public:
    PesReaderOver(Source source, int wantedId) : Base(std::move(source), wantedId) {}

    PesSyntax GetSyntax() const { return syntax_; }
    /// Over the packets of every stream.
    const std::optional<PtsRange>& GetPtsRange() const { return ptsRange_; }

private:
    friend Base;
    using Base::source_;

    void Step();
    bool TrustsLengths() const;
    void EnterPacket();
    void SkipPadding(std::int64_t end);
    /// False when what follows the packet's length is no header.
    bool ReadHeader();
    void ReadMpeg1Header();
    void ReadMpeg2Header();
    void ReadTimeStamps(std::uint32_t flags);
    /// The sub-stream's id, when it is of a known kind.
    std::optional<int> ReadSubStreamHeader();
    void NoteSyntax(PesSyntax syntax);

    bool hasStarted_ = false;
    /// The bytes of the current packet that are still to be delivered, where its length is trusted.
    std::int64_t payloadLeft_ = 0;
    PesSyntax syntax_ = PesSyntax::None;
    std::optional<PtsRange> ptsRange_;
};

/// For a transport stream, or data that may be one.
using CMpegPesReader = PesReaderOver<CMpegTsPacketReader>;
/// For a program stream.
using CMpegDirectPesReader = PesReaderOver<CStreamBitReader>;

using CMpegPesBitSource = BitSourceOver<CMpegPesReader&>;

}  // namespace kvds
