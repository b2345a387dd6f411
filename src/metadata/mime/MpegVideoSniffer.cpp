/*
 * Tells MPEG streams with video apart by their structure and returns their MIME types: first
 * transport streams, then program streams, then bare video. Each test looks at a limited window.
 * The tests for program streams read through CCdxaStream, which begins at the front of the data
 * whatever was read before; the test for bare video depends on a seek to the given start.
 */
#include "foundation/streams/ReadBytes.h"
#include "metadata/mime/MimeSniffers.h"
#include "metadata/mpeg/CdxaStream.h"
#include "metadata/mpeg/MpegPesReader.h"
#include "metadata/mpeg/VideoHeaders.h"

namespace kvds {
namespace {

constexpr std::size_t TestWindow = 32 * 1024;
constexpr std::size_t SyntaxWindow = 128 * 1024;

CStreamBitReader OpenWindow(IStream* stream) {
    CStreamBitReader bits(stream);
    bits.SetBitLimit(BytesToBits(TestWindow));
    return bits;
}

/// Over the data in a Video CD's sectors, or the stream's own, from behind the empty sectors that may come first.
std::optional<CStreamBitReader> OpenProgramStream(IStream* stream, std::size_t window) {
    CStreamWrapper data(Make<CCdxaStream>(stream).Get());
    // The reader is opened behind the margin, so empty sectors use up none of its window.
    if (!SkipFrontMargin(data)) return std::nullopt;
    CStreamBitReader bits(data.Get());
    bits.SetBitLimit(BytesToBits(window));
    return bits;
}

/// A recording may begin in the middle of a packet.
bool IsTransportStream(CStreamWrapper& stream) {
    const auto window = ReadUpTo(stream, TestWindow);
    if (window.size() < TestWindow) return false;
    for (std::size_t first = 0; first < TsPacketSize; ++first) {
        // Sync bytes must stand at every step from this offset to the window's end: with packets
        // of 188 bytes, at least 174 in a row.
        std::size_t packet = first;
        while (packet < TestWindow && window[packet] == TsSyncByte) packet += TsPacketSize;
        if (packet >= TestWindow) return true;
    }
    return false;
}

/// From the first packet to the window's end, each must be followed by a start code.
bool IsProgramStream(IStream* stream) {
    constexpr int MinPackets = 4;
    auto window = OpenProgramStream(stream, TestWindow);
    if (!window) return false;
    CStreamBitReader& bits = *window;
    int packets = 0;
    SkipBytesUntil(bits, IsPesStartCode);
    while (!bits.IsAtEnd() && IsStartCode(bits.PeekBits(32))) {
        if (IsPesStartCode(bits.PeekBits(32))) {
            ++packets;
            bits.SkipBits(32);
            // The 16 bits behind the start code count the bytes that follow them, so this lands
            // behind the packet.
            bits.SkipBits(BytesToBits(bits.ReadBits(16)));
        } else {
            SkipBytesUntil(bits, IsPesStartCode);
        }
        // Stops in front of a start code's own two zeros: 00 00 00 01 is stepped over by one byte,
        // 00 00 01 BA is not.
        SkipBytesUntil(bits, [](std::uint32_t next) { return next >> 8 != 0; });  // Zeros fill a sector up.
    }
    return packets >= MinPackets && bits.IsAtEnd();
}

CMetaDataKeySet ClassifyProgramStream(IStream* stream) {
    auto window = OpenProgramStream(stream, SyntaxWindow);
    if (!window) return {};
    CMpegDirectPesReader packets(std::move(*window), AnyStreamId);
    packets.ReadToEnd();
    switch (packets.GetSyntax()) {
    case PesSyntax::Mpeg1: return {L"video/mpeg"};
    case PesSyntax::Mpeg2: return {L"video/mpeg2", L"video/mp2p"};
    default: return {};
    }
}

CMetaDataKeySet ClassifyElementaryStream(IStream* stream) {
    CStreamBitReader bits = OpenWindow(stream);
    CBitReaderSource source(bits);
    const auto video = ParseVideoSequenceHeader(source);
    if (!video || !video->hasMarkerBits || !SkipGroupOfPicturesHeader(source)) return {};
    return {video->isMpeg2 ? L"video/mpeg2" : L"video/mpeg"};
}

}  // namespace

CMetaDataKeySet CMpegVideoSniffer::Recognize(CStreamWrapper& stream, std::uint64_t start) const {
    if (IsTransportStream(stream)) return {L"video/mpeg2", L"video/mp2t"};
    // A program stream whose syntax stays unknown gives an empty set; it is not tried as bare
    // video.
    if (IsProgramStream(stream.Get())) return ClassifyProgramStream(stream.Get());
    return stream.SeekTo(start) ? ClassifyElementaryStream(stream.Get()) : CMetaDataKeySet();
}

}  // namespace kvds
