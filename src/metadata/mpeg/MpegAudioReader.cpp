#include "metadata/mpeg/MpegAudioReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>

#include "foundation/Errors.h"
#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/mpeg/AudioEnd.h"
#include "metadata/mpeg/AudioFrame.h"
#include "metadata/mpeg/AudioStart.h"
#include "metadata/readers/RiffChunks.h"

namespace kvds {
namespace {

/// So many frames of one bit rate make a stream constant.
constexpr int ProbeFrames = 48;
/// The first frames may be an encoder's own, of another bit rate than the audio.
constexpr int LeadInFrames = 3;
/// What is read of a stream that may never end.
constexpr std::int64_t EndlessStreamWindow = 128 * 1024;

/// Counting every frame of a larger stream would stall a scan, so its beginning stands for the whole.
constexpr std::int64_t HugeStreamSize = 1 << 30;
constexpr std::int64_t HugeStreamWindow = 3 << 20;

constexpr int NoBitRate = -1;

/// By layer.
constexpr const wchar_t* ContainerFormats[] = {L"MP1", L"MP2", L"MP3", L"AAC_ADTS"};
/// By layer and version.
constexpr const wchar_t* StreamFormats[][3] = {
    {L"MPEG1_L1", L"MPEG2_L1", L"MPEG25_L1"},
    {L"MPEG1_L2", L"MPEG2_L2", L"MPEG25_L2"},
    {L"MPEG1_L3", L"MPEG2_L3", L"MPEG25_L3"},
    {L"AAC", L"AAC", L"AAC"},
};

long ToLong(std::int64_t number) {
    return static_cast<long>(std::min<std::int64_t>(number, LONG_MAX));
}

struct FrameTotals {
    void Add(const AudioFrame& frame) {
        if (count >= LeadInFrames) {
            isVariable |= frame.bitRate != last.bitRate;
            minBitRate = count == LeadInFrames ? frame.bitRate : std::min(minBitRate, frame.bitRate);
            maxBitRate = std::max(maxBitRate, frame.bitRate);
        }
        ++count;
        bytes += frame.length;
        samples += frame.samples;
        last = frame;
    }

    bool IsConstant() const { return count >= ProbeFrames && !isVariable; }

    /// Raised by 500, so that cutting it to kbit/s rounds.
    std::int64_t AverageBitRate() const { return BytesToBits(bytes) * last.samplingRate / samples + 500; }

    long Seconds() const { return ToLong(samples / last.samplingRate); }

    /// Of so many bytes of frames like those counted.
    long EstimateSeconds(std::int64_t allBytes) const {
        return ToLong(std::llround(static_cast<double>(allBytes) / bytes * samples / last.samplingRate));
    }

    AudioFrame last{};
    /// The bit position of the first frame of the first run of frames, or else of the first frame.
    std::int64_t audioStart = 0;
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    std::int64_t samples = 0;
    int minBitRate = NoBitRate;
    int maxBitRate = NoBitRate;
    bool isVariable = false;
};

/// Encoders mark a stream of variable rate in its first frame, after the side information.
bool HasVariableRateMark(CStreamBitReader& bits) {
    constexpr std::size_t Reach = 42;
    ByteReader in(bits.PeekBytes(Reach));
    const std::string_view head = in.Text(in.Remaining());
    return head.find("Xing") != head.npos || head.find("VBRI") != head.npos;
}

FrameTotals ScanFrames(CStreamBitReader& bits, bool isFullScan) {
    FrameTotals totals;
    // Silence has a constant rate too, so a marked stream is not judged by its beginning.
    bool isMarkedVariable = false;
    std::int64_t expectedAt = bits.GetBitPosition();
    // A false frame in what stands before the audio may have a neighbour, but seldom a run of them.
    std::optional<std::int64_t> firstRunStart;
    std::int64_t runStart = 0;
    int runLength = 0;
    while (FindAudioSync(bits)) {
        // Trailing tags and damaged stretches hold sync words as well. A true frame has a neighbour of its kind.
        const auto frame = ParseAudioFrame(bits.PeekBytes(MaxAudioHeaderSize));
        const bool isInStep =
            frame && bits.GetBitPosition() == expectedAt && (totals.count == 0 || AreAlike(*frame, totals.last));
        if (!frame || !(isInStep || BeginsRunOfFrames(bits, *frame, 2))) {
            bits.SkipBits(8);
            continue;
        }

        if (totals.count == 0) isMarkedVariable = HasVariableRateMark(bits);
        if (totals.count == 0 || !isInStep) {
            runStart = bits.GetBitPosition();
            runLength = 0;
        }
        if (totals.count == 0) totals.audioStart = runStart;
        if (++runLength == RunOfFrames && !firstRunStart) firstRunStart = runStart;
        totals.Add(*frame);
        if (isFullScan ? totals.IsConstant() && !isMarkedVariable : totals.count >= ProbeFrames) {
            totals.isVariable |= isMarkedVariable;
            break;
        }
        bits.SkipBits(BytesToBits(frame->length));
        expectedAt = bits.GetBitPosition();
    }
    totals.audioStart = firstRunStart.value_or(totals.audioStart);
    return totals;
}

/// The data chunk of MPEG audio in RIFF: of a WAVE whose format is MPEG audio, or of an RMP3.
std::optional<RiffChunk> FindAudioInRiff(CStreamWrapper& stream, std::int64_t size) {
    constexpr std::uint16_t MpegFormats[] = {0x0050, 0x0055};  // layers I and II, and layer III
    constexpr std::size_t FormatTagSize = 2;
    if (size <= 0 || !stream.SeekTo(0)) return std::nullopt;
    const auto head = ReadUpTo(stream, FirstRiffChunk);
    ByteReader in(head);
    if (in.FourCC() != "RIFF") return std::nullopt;
    in.Skip(4);
    const std::string_view form = in.FourCC();
    const auto fileSize = static_cast<std::uint64_t>(size);
    if (form == "WAVE") {
        const auto format = FindRiffChunk(stream, "fmt ", fileSize);
        if (!format || format->size < FormatTagSize) return std::nullopt;
        const auto tag = ReadBytesAt(stream, format->offset, FormatTagSize);
        if (std::ranges::count(MpegFormats, ByteReader(tag).U16LE()) == 0) return std::nullopt;
    } else if (form != "RMP3") {
        return std::nullopt;
    }
    return FindRiffChunk(stream, "data", fileSize);
}

long GetSeconds(std::int64_t bytes, int bitRate) {
    return ToLong(BytesToBits(std::min(bytes, INT64_MAX / 8)) / bitRate);  // A server may state any size.
}

void WriteFormat(const AudioFrame& frame, const CMetaDataSection& container, const CMetaDataSection& audio) {
    const int row = static_cast<int>(frame.layer) - 1;
    container.SetString(Key::ContainerFormat, ContainerFormats[row]);
    audio.SetLong(Key::OriginalStreamNumber, 0);
    audio.SetString(Key::StreamFormat, StreamFormats[row][static_cast<int>(frame.version)]);
    if (frame.layer == AudioLayer::Adts) return;
    audio.SetLong(Key::SamplingRate, frame.samplingRate);
    audio.SetLong(Key::NumberOfChannels, frame.channels);
}

}  // namespace

void CMpegAudioReader::GetRequiredKeys(const CMetaDataKeys* requested, CMetaDataKeySet& required) const {
    if (IsWanted(requested)) CFormatReader::GetRequiredKeys(requested, required);
}

bool CMpegAudioReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"audio/mpeg", L"audio/mp1", L"audio/mp2", L"audio/x-aac"});
}

bool CMpegAudioReader::IsWanted(const CMetaDataKeys* requested) const {
    return IsAnyRequested(requested,
                          {Key::Duration, Key::StreamFormat, Key::StreamNumber, Key::StreamType, Key::ContainerFormat,
                           Key::SamplingRate, Key::BitRate, Key::MinBitRate, Key::MaxBitRate, Key::NumberOfChannels});
}

HRESULT CMpegAudioReader::Read(Extraction& extraction) {
    const bool isFullScan =
        IsAnyRequested(extraction.requested, {Key::Duration, Key::BitRate, Key::MinBitRate, Key::MaxBitRate});
    // 0 when it is not known, as a broadcast may report it too.
    const std::int64_t size = std::max<std::int64_t>(extraction.stream.GetSize(), 0);

    // An MP3 that comes in RIFF is its data chunk; every other format's signature shows that frames are not its own.
    const auto riff = FindAudioInRiff(extraction.stream, size);
    if (size > 0 && !extraction.stream.SeekTo(riff ? riff->offset : 0)) return KV_E_CANNOT_SEEK;
    CStreamBitReader bits(extraction.stream.Get());
    if (bits.PeekBits(32) == AdifId) return S_FALSE;  // The search would run to the end, or take noise for frames.
    const std::int64_t tagSize = riff ? 0 : SkipLeadingTags(extraction.stream, bits, size);
    // Where the reader stands: at the start of the data chunk, or behind the tags in front.
    const std::uint64_t scanStart = riff ? riff->offset : static_cast<std::uint64_t>(tagSize);
    const std::int64_t scanStartBits = bits.GetBitPosition();
    const bool isHuge = size > HugeStreamSize;
    if (riff) bits.SetBitLimit(BytesToBits(riff->size));
    if (size == 0) bits.SetBitLimit(bits.GetBitPosition() + BytesToBits(EndlessStreamWindow));
    if (isHuge) bits.SetBitLimit(bits.GetBitPosition() + BytesToBits(HugeStreamWindow));
    const FrameTotals totals = ScanFrames(bits, isFullScan);
    if (totals.count == 0) return S_FALSE;
    if (!riff && HoldsOtherFormat(extraction.stream, static_cast<std::uint64_t>(tagSize))) return S_FALSE;

    // The audio begins at its first frame, and ends in front of the tags behind it: neither what lies between the
    // tags in front and the frames nor the tags at the end are played.
    const std::uint64_t audioStart = scanStart + static_cast<std::uint64_t>(totals.audioStart - scanStartBits) / 8;
    const auto getAudioSize = [&] {
        const std::uint64_t end = riff ? riff->offset + riff->size
                                       : FindAudioEnd(extraction.stream, static_cast<std::uint64_t>(size), audioStart);
        return static_cast<std::int64_t>(end - std::min(audioStart, end));
    };

    CMetaDataSection audio;
    RETURN_IF_FAILED(extraction.target.AppendStream(StreamType::Audio, audio));
    WriteFormat(totals.last, extraction.container, audio);
    if (totals.IsConstant()) {
        if (size > 0) extraction.container.SetLong(Key::Duration, GetSeconds(getAudioSize(), totals.last.bitRate));
        audio.SetLong(Key::BitRate, totals.last.bitRate);
    } else if (isFullScan) {
        const long seconds = isHuge ? totals.EstimateSeconds(getAudioSize()) : totals.Seconds();
        if (size > 0) extraction.container.SetLong(Key::Duration, seconds);
        audio.SetLong(Key::BitRate, ToLong(totals.AverageBitRate()));
        audio.SetLong(Key::MinBitRate, totals.minBitRate);
        audio.SetLong(Key::MaxBitRate, totals.maxBitRate);
    }
    return S_OK;
}

}  // namespace kvds
