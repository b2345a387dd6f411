/*
 * Checks the layers that take an MPEG system stream apart, from the bottom up. CStreamBitReader
 * reads bits from a stream, which CCdxaStream may first strip of its CD sectors;
 * CMpegTsPacketReader unpacks transport packets and hands other data on; the PES readers deliver
 * the payload and note stream ids, syntax and time stamps on the way. Most inputs are composed
 * byte by byte, and Drain pulls a layer's output through for comparison. What a reader has noted
 * is complete once it has been read to its end.
 */
#include "Contents.h"
#include "metadata/mpeg/CdxaStream.h"
#include "metadata/mpeg/MpegPesReader.h"
#include "metadata/mpeg/VideoHeaders.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

// The temporary pointer is released when the function returns, so the reader must hold a reference
// of its own to the stream.
CStreamBitReader BitsOf(Bytes content) {
    return CStreamBitReader(Make<TestStream>(std::move(content)).Get());
}

/// Bytes whose value tells their offset, modulo a prime.
Bytes Counting(std::size_t size) {
    Bytes bytes(size);
    // As 251 does not divide a block or sector size, a misplaced block shows: the byte at offset
    // 4096 is 80, not 0 again.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = i % 251;
    return bytes;
}

// The peek has to come first, since a reader that stands right behind its last bit does not report
// the end until a missing bit is asked for.
Bytes Drain(auto& layer) {
    Bytes bytes;
    while (layer.PeekBits(8), !layer.IsAtEnd()) bytes.push_back(layer.ReadBits(8));
    return bytes;
}

// The length counts what follows these six bytes. It has 16 bits, so rest must stay below 65,536
// bytes.
Bytes Pes(std::uint8_t streamId, const Bytes& rest) {
    return Bytes{0, 0, 1, streamId, HIBYTE(rest.size()), LOBYTE(rest.size())} + rest;
}

TEST(BitReader, ReadsAnyWidthAtAnyAlignmentAcrossBlocks) {
    const auto stream = Make<TestStream>(Bytes{0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56} + Counting(20'000));
    // With three bytes to a transfer, one 32-bit peek needs several reads of the stream.
    stream->maxTransfer = 3;
    CMpegFileBitSource bits(stream.Get());
    EXPECT_EQ(bits.ReadBits(0), 0u);
    EXPECT_EQ(bits.ReadBits(4), 0xAu);
    EXPECT_EQ(bits.PeekBits(32), 0xBCDEF123u);
    EXPECT_EQ(bits.ReadBits(32), 0xBCDEF123u);
    // Bit 36 is rounded up to 40, and the second call changes nothing there. The negative skip is
    // ignored too, so the next byte is the sixth, 0x56; going back 16 bits would give 0x12.
    bits.AlignToByte();
    bits.AlignToByte();
    bits.SkipBits(-16);
    EXPECT_EQ(bits.ReadBits(8), 0x56u);

    stream->maxTransfer = MAXDWORD;
    bits.SkipBits(BytesToBits(10'000) + 3);
    EXPECT_EQ(bits.GetBitPosition(), BytesToBits(10'006) + 3);
    // The three bits skipped leave the low five of the byte: 10,000 % 251 is 211, or 1101 0011,
    // which gives 1 0011.
    EXPECT_EQ(bits.ReadBits(5), 10'000 % 251 & 0x1Fu);
}

TEST(BitReader, EndsAtItsLimitOrOnceBitsWereMissing) {
    CStreamBitReader exact = BitsOf({0xFF, 0xFF});
    EXPECT_EQ(exact.PeekBits(32), 0xFFFF0000u);
    exact.SkipBits(16);
    // Neither the peek that ran 16 bits over nor the exact position behind the last bit counts as
    // the end. The next peek does.
    EXPECT_FALSE(exact.IsAtEnd());
    exact.PeekBits(1);
    EXPECT_TRUE(exact.IsAtEnd());

    CStreamBitReader overrun = BitsOf({0xFF});
    // The missing ninth bit is filled with a zero: 1 1111 1110.
    EXPECT_EQ(overrun.ReadBits(9), 0x1FEu);
    EXPECT_TRUE(overrun.IsAtEnd());

    const auto stream = Make<TestStream>(Bytes(100'000));
    CStreamBitReader limited(stream.Get());
    limited.SetBitLimit(16);
    limited.SkipBits(8);
    EXPECT_FALSE(limited.IsAtEnd());
    limited.SkipBits(BytesToBits(50'000));
    EXPECT_TRUE(limited.IsAtEnd());
    // The skip past the limit reads nothing more; one block of 4096 bytes is all that was fetched.
    EXPECT_EQ(stream->bytesRead, 4096u);

    stream->before = [](TestStream::Call) { return E_ABORT; };
    EXPECT_TRUE(CStreamBitReader(stream.Get()).IsAtEnd());
}

TEST(BitReader, EndsWithTheBytesThatCameWithAFailure) {
    const auto stream = Make<TestStream>(Counting(20'000));
    stream->breaksAt = 5000;
    int reads = 0;
    // The comma operator counts the call if it is a read, then returns S_OK.
    stream->before = [&](TestStream::Call call) { return reads += call == TestStream::Call::Read, S_OK; };
    CStreamBitReader bits(stream.Get());
    EXPECT_EQ(Drain(bits), Counting(5000));
    // A stream that has failed there is not asked again.
    EXPECT_EQ(reads, 2);
}

TEST(CdxaStream, ShowsOnlyThePayloadOfTheSectors) {
    const Bytes data = Counting(10 * 2324);
    const auto file = Make<TestStream>(InCdxaSectors(data));
    file->maxTransfer = 1000;
    CStreamWrapper stream(Make<CCdxaStream>(file.Get()).Get());

    // Pieces that end on a sector's boundary, inside one, and beyond the last.
    Bytes read;
    // The first piece ends with sector 0, the second inside sector 1. The third ends 6 bytes into
    // sector 2, at 4654, and the last asks for more than the 18,586 bytes left.
    for (const int size : {2324, 10, 2320, 30'000}) {
        Bytes piece(size);
        piece.resize(stream.Read(piece.data(), size));
        read = read + piece;
    }
    EXPECT_EQ(read, data);

    EXPECT_EQ(stream.Seek(-1, STREAM_SEEK_END), 23'239);
    EXPECT_EQ(stream.Seek(4648 - 23'239, STREAM_SEEK_CUR), 4648);
    // Payload offset 4648 is the start of sector 2. In the file that is 44 bytes of header, two
    // sectors of 2352 and 24 bytes of sector header.
    EXPECT_EQ(file->position, 68u + 2 * 2352);
    // A target before the start and one that overflows are both refused, and the position stays at
    // 4648, as the read below shows.
    EXPECT_EQ(stream.Seek(-4649, STREAM_SEEK_CUR), -1);
    EXPECT_EQ(stream.Seek(INT64_MAX, STREAM_SEEK_CUR), -1);

    // A read that fails half way costs no bytes.
    Bytes piece(3000);
    int reads = 0;
    file->before = [&](TestStream::Call call) {
        // The first sector's 2324 bytes take three transfers of at most 1000, so the fourth read
        // fails with part of the data already copied. The repeated call must begin at 4648 again.
        return call == TestStream::Call::Read && ++reads == 4 ? E_ABORT : S_OK;
    };
    EXPECT_HR(E_ABORT, stream.Get()->Read(piece.data(), 3000, nullptr));
    EXPECT_EQ(stream.Read(piece.data(), 3000), 3000);
    EXPECT_EQ(piece, Bytes(data.begin() + 4648, data.begin() + 7648));

    file->bytes.resize(44 + 2352 + 24 + 10);
    // One whole sector is left, and 10 bytes of payload in the second.
    EXPECT_EQ(stream.Seek(0, STREAM_SEEK_END), 2324 + 10);
}

TEST(CdxaStream, PassesOtherDataThroughFromItsStart) {
    const auto file = Make<TestStream>(ToBytes("RIFFsizeAVI ") + Counting(5000));
    // The stream is handed over in mid-file, but reading must begin at offset 0. RIFF alone does
    // not make it a file of sectors.
    file->position = 100;
    CStreamBitReader bits(Make<CCdxaStream>(file.Get()).Get());
    EXPECT_EQ(Drain(bits), file->bytes);
}

TEST(PesReader, DeliversTheWantedPayloadAndNotesEveryStream) {
    // The 33 bits are spread over five bytes with marker bits between: 0, then 2, then 0x5F90, so
    // 2 * 32768 + 24464 = 90,000.
    const Bytes pts90000{0x21, 0x00, 0x05, 0xBF, 0x21};
    // The leading 3 announces a decoding time as well, which is why five bytes of 0x11 follow it
    // in the packet below.
    const Bytes largestPts{0x3F, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes content = ToBytes("junk") + Pes(0xE0, Bytes{0xFF, 0xFF, 0x40, 0x20} + pts90000 + ToBytes("one")) +
                          Pes(0xC0, largestPts + Bytes(5, 0x11) + ToBytes("other")) +
                          Pes(0xC1, Bytes{0x0F} + Pes(0xC7, {0x0F})) + Pes(0xBE, Bytes(3, 0xFF)) +
                          Pes(0xBF, ToBytes("navigation")) + Pes(0xBD, {0x0F, 0x80, 1, 2, 3, 4}) +
                          Pes(0xBD, {0x0F, 0x50, 1}) + Pes(0xE0, ToBytes("\x0Ftwo")) + Pes(0xE0, {0x21, 0});
    CMpegDirectPesReader reader(BitsOf(content), AnyStreamId);
    EXPECT_EQ(Drain(reader), ToBytes("onetwo"));
    // 0xC7 lies inside the payload of 0xC1 and is passed over with it. Padding, navigation and the
    // private packet that starts with 0x50 are not listed; the one with 0x80 is listed as 0xBD80.
    EXPECT_THAT(reader.GetStreamIds(), ElementsAre(0xC0, 0xC1, 0xE0, 0xBD80));
    EXPECT_EQ(reader.GetSyntax(), PesSyntax::Mpeg1);
    ASSERT_TRUE(reader.GetPtsRange());
    // The clock's last tick, read whole, lies just before the 90,000 that came first.
    EXPECT_EQ(reader.GetPtsRange()->smallest, -1);
    EXPECT_EQ(reader.GetPtsRange()->largest, 90'000);
}

TEST(PesReader, TakesThePacketsOfAProgramStreamByTheirLengths) {
    const Bytes pack{0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91};
    // MPEG audio may hold any bytes, those of start codes too.
    const Bytes audio = ToBytes("ab") + Pes(0xE6, {0x0F}) + Pes(0xC1, {0x0F, 'x'}) + ToBytes("cd");
    // A packet without a header is delivered as it stands, whatever its stream.
    const Bytes amiss = Bytes{0xC5} + Pes(0xE1, {0x0F});
    // The padding holds a complete video packet, which must go unseen along with it.
    const Bytes padding = Pes(0xBE, Bytes{0xFF, 0} + Pes(0xE0, {0x0F}));
    // A length of 0 runs to the next packet, and one beyond the end of the data to the end.
    const Bytes unbounded = Bytes{0, 0, 1, 0xC0, 0, 0, 0x0F} + ToBytes("zero");
    // The length says 4096 bytes, but four are left.
    const Bytes cut = Bytes{0, 0, 1, 0xC0, 0x10, 0, 0x0F} + ToBytes("end");
    const Bytes content = pack + Pes(0xC0, Bytes{0x0F} + audio) + Pes(0xC2, amiss) + padding + unbounded + pack + cut;

    const auto check = [&](auto&& reader) {
        EXPECT_EQ(Drain(reader), pack + audio + amiss + ToBytes("zero") + pack + ToBytes("end"));
        EXPECT_THAT(reader.GetStreamIds(), ElementsAre(0xC0));
    };
    check(CMpegDirectPesReader(BitsOf(content), AnyStreamId));
    // Data without transport packets passes through the lower layer unchanged, so both readers
    // must give the same result.
    check(CMpegPesReader(CMpegTsPacketReader(BitsOf(content), 0xC0), AnyStreamId));
}

TEST(TsPacketReader, StaysInStepPastAnOverlongAdaptationField) {
    const Bytes payload = Resized(Pes(0xE0, {}), 184);
    const Bytes first = Bytes{0x47, 0x40, 0x20, 0x10} + payload;
    const Bytes otherPid = Bytes{0x47, 0x40, 0x21, 0x10} + payload;
    // A packet of 188 bytes has no room for an adaptation field of 250. It yields no payload, and
    // the next packet is still expected 188 bytes after its start.
    const Bytes overlong = Resized({0x47, 0x00, 0x20, 0x30, 250}, 188);
    // 5 + 180 bytes leave the last three of the 188 for the payload.
    const Bytes last = Resized({0x47, 0x00, 0x20, 0x30, 180}, 185) + ToBytes("end");
    CMpegTsPacketReader reader(BitsOf(first + otherPid + overlong + last), 0xE0);
    EXPECT_EQ(Drain(reader), payload + ToBytes("end"));
}

TEST(SystemStreamLayers, TakeApartTheFilesOfARealMultiplexer) {
    const std::tuple<const wchar_t*, std::set<int>, PesSyntax, bool> cases[] = {
        {L"mpeg1.mpg", {0xC0, 0xE0}, PesSyntax::Mpeg1, true},
        {L"mpeg2.vob", {0xE0, 0xBD80}, PesSyntax::Mpeg2, true},
        {L"broadcast.ts", {0xE0}, PesSyntax::Mpeg2, false},
    };
    for (const auto& [name, streamIds, syntax, isProgressive] : cases) {
        SCOPED_TRACE(ToUtf8(name));
        CMpegPesReader reader(CMpegTsPacketReader(BitsOf(Fixture(name)), 0xE0), 0xE0);
        CMpegPesBitSource source(reader);
        const MpegVideoInfo video = ParseVideoSequenceHeader(source).value();
        EXPECT_EQ(std::tuple(video.width, video.height, video.frameRateCode), std::tuple(176, 144, 3));
        EXPECT_EQ(video.isMpeg2, syntax == PesSyntax::Mpeg2);
        EXPECT_EQ(video.isProgressive, isProgressive);

        // Parsing the header stopped near the start; ids and time stamps are complete after the
        // rest has been read.
        reader.ReadToEnd();
        EXPECT_EQ(reader.GetStreamIds(), streamIds);
        EXPECT_EQ(reader.GetSyntax(), syntax);
        const PtsRange range = reader.GetPtsRange().value();
        // Time stamps count 90,000 ticks to the second.
        EXPECT_NEAR((range.largest - range.smallest) / 90'000.0, 2, 0.1);
    }

    const auto broadcast = Make<TestStream>(Fixture(L"broadcast.ts"));
    CMpegTsPacketReader probe(CStreamBitReader(broadcast.Get()), AnyStreamId);
    probe.SetBitLimit(BytesToBits(100'000));
    // With AnyStreamId the transport layer delivers no bytes but still notes the ids it meets.
    EXPECT_EQ(Drain(probe), Bytes());
    EXPECT_THAT(probe.GetStreamIds(), ElementsAre(0xC0, 0xE0));
    // The limit falls into the 25th block of 4096 bytes, so 102,400 bytes suffice.
    EXPECT_LT(broadcast->bytesRead, 105'000u);
}

TEST(SystemStreamLayers, SurviveDamage) {
    const auto read = [](const Bytes& damaged) {
        CMpegPesReader reader(CMpegTsPacketReader(BitsOf(damaged), 0xE0), AnyStreamId);
        CMpegPesBitSource source(reader);
        ParseVideoSequenceHeader(source);
        reader.ReadToEnd();
        // Damaged lengths may carry the position a little past the end, by 64 bytes at most.
        EXPECT_LE(reader.GetBitPosition(), BytesToBits(damaged.size() + 64));
    };
    for (const wchar_t* name : {L"mpeg1.mpg", L"mpeg2.vob", L"broadcast.ts"}) {
        ForEachDamagedCopy(Resized(Fixture(name), 10'000), read);
    }
}

}  // namespace
}  // namespace kvds::test
