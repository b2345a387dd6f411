/*
 * Finds the elementary streams of an MPEG system file, then adds a section for each video and
 * audio stream to the file's metadata. `Analysis` does the work in passes over one shared stream,
 * each starting from a seek and building fresh layered readers that collect ids and time stamps as
 * a by-product of reading. The ids must be gathered first, since both the file's class and the
 * sections depend on them. Video streams are then read for their sequence header and, if wanted,
 * for a duration taken from time stamps near both ends of the file. Audio streams are listed by id
 * alone.
 */
#include "metadata/mpeg/MpegSystemReader.h"

#include "foundation/Errors.h"
#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MediaClasses.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/mpeg/CdxaStream.h"
#include "metadata/mpeg/MpegPesReader.h"
#include "metadata/mpeg/VideoHeaders.h"

namespace kvds {
namespace {

/// The most that one pass reads.
constexpr std::int64_t WindowSize = 512 * 1024;
constexpr std::int64_t TimeStampsPerSecond = 90'000;

// By the 4-bit codes of a sequence header; 0 for the reserved ones.
constexpr double FrameRates[16] = {0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60};
constexpr double DisplayAspects[16] = {0, 1.0, 4.0 / 3, 16.0 / 9, 2.21};
constexpr double PelAspects[16] = {0,      1.0,    0.6735, 0.7031, 0.7615, 0.8055, 0.8437, 0.8935,
                                   0.9375, 0.9815, 1.0255, 1.0695, 1.125,  1.1575, 1.2015, 0};

constexpr bool IsVideo(int id) {
    return id >= 0xE0 && id <= 0xEF;
}

// Ids above one byte are sub-streams of private stream 1: number 0x80 becomes 0xBD80 and counts as
// audio, while subpicture 0x20 becomes 0xBD20, which is neither audio nor video and gets no
// section.
constexpr bool IsAudio(int id) {
    const bool isMpegAudio = id >= 0xC0 && id <= 0xDF;
    const bool isAc3OrDts = id >= 0xBD80 && id <= 0xBD8F;
    const bool isLinearPcm = id >= 0xBDA0 && id <= 0xBDAF;
    return isMpegAudio || isAc3OrDts || isLinearPcm;
}

/// MPEG-4 video has the start code of a sequence header too, for a header whose bytes give two forbidden codes.
bool IsSequenceHeader(const MpegVideoInfo& video) {
    return video.aspectRatioCode != 0 || video.frameRateCode != 0;
}

void DescribeVideo(const MpegVideoInfo& video, const CMetaDataSection& stream) {
    stream.SetString(Key::StreamFormat, video.isMpeg2 ? L"MPEG2" : L"MPEG1");
    stream.SetBoolean(Key::Interlaced, !video.isProgressive);
    if (video.width > 0 && video.height > 0) stream.SetDimension(Key::Resolution, {video.width, video.height});

    // The extension scales the base rate: code 3 with N = 1 and D = 0 gives 2 * 25 / 1 = 50. Codes
    // above 8 hit the table's zeros, so the rate is 0 and the key stays unset.
    const double rate =
        (video.frameRateExtensionN + 1) * FrameRates[video.frameRateCode] / (video.frameRateExtensionD + 1);
    if (rate > 0) stream.SetDouble(Key::FrameRate, rate);

    if (video.isMpeg2) {
        stream.SetDouble(Key::AspectRatio, DisplayAspects[video.aspectRatioCode]);
    } else if (video.height > 0) {
        stream.SetDouble(Key::AspectRatio, PelAspects[video.aspectRatioCode] * video.width / video.height);
    }
}

// Stamps are noted as packet headers go by, so the range is complete only once the pass has been
// read to its end.
std::optional<PtsRange> ReadTimeStamps(auto&& packets) {
    packets.ReadToEnd();
    return packets.GetPtsRange();
}

/// The passes over one file.
class Analysis {
public:
    explicit Analysis(Extraction& extraction)
        : extraction_(extraction), data_(Make<CCdxaStream>(extraction.stream.Get()).Get()) {}

    HRESULT Run() {
        RETURN_IF_FAILED(FindTransportStreams());
        // Also reached when the first byte looked like a transport packet's but no packet yielded
        // an id.
        if (ids_.empty()) RETURN_IF_FAILED(FindProgramStreams());

        if (std::ranges::none_of(ids_, IsVideo) && std::ranges::count_if(ids_, IsAudio) == 1) {
            extraction_.container.SetString(Key::MimeType, L"audio/mpeg");
            extraction_.container.SetString(Key::UPnPMediaClass, MediaClass::MusicTrack);
        }
        for (const int id : ids_) {
            if (IsVideo(id)) RETURN_IF_FAILED(AddVideoStream(id));
        }
        for (const int id : ids_) {
            if (IsAudio(id)) AddAudioStream(id);
        }
        return S_OK;
    }

private:
    // All passes share the position of `data_`, so each one from the start needs this first.
    HRESULT Rewind() { return data_.SeekTo(0) ? S_OK : KV_E_CANNOT_SEEK; }

    /// A pass begins where the data stands.
    CStreamBitReader BeginPass() const {
        CStreamBitReader bits(data_.Get());
        bits.SetBitLimit(BytesToBits(WindowSize));
        return bits;
    }

    // Both layers get the id: the lower one picks the first PID that carries it, the upper one
    // drops packets of other streams. It suits one-byte ids only, since the lower layer compares
    // just the low byte of the start code and would never match 0xBD80.
    CMpegPesReader BeginPass(int id) const { return {CMpegTsPacketReader(BeginPass(), id), id}; }

    HRESULT FindTransportStreams() {
        RETURN_IF_FAILED(Rewind());
        // With AnyStreamId no PID is ever selected, so the probe skips every payload and merely
        // notes the ids.
        CMpegTsPacketReader probe(BeginPass(), AnyStreamId);
        isTransportStream_ = probe.IsTransportStream();
        if (isTransportStream_) probe.ReadToEnd();

        // Only a stream's own packets tell its sub-streams.
        for (const int id : probe.GetStreamIds()) {
            RETURN_IF_FAILED(Rewind());
            // The probe sees private stream 1 as plain 0xBD; this pass reads its sub-stream
            // headers and turns it into ids such as 0xBD80.
            CMpegPesReader packets(CMpegTsPacketReader(BeginPass(), id), AnyStreamId);
            packets.ReadToEnd();
            ids_.insert(packets.GetStreamIds().begin(), packets.GetStreamIds().end());
            extraction_.container.SetString(Key::ContainerFormat, L"MPEG2_TS");
        }
        return S_OK;
    }

    HRESULT FindProgramStreams() {
        RETURN_IF_FAILED(Rewind());
        CMpegDirectPesReader packets(BeginPass(), AnyStreamId);
        packets.ReadToEnd();
        ids_ = packets.GetStreamIds();
        // True only if every header met was MPEG-1; mixed headers, or none at all, count as
        // MPEG-2.
        const bool isMpeg1 = packets.GetSyntax() == PesSyntax::Mpeg1;
        extraction_.container.SetString(Key::ContainerFormat, isMpeg1 ? L"MPEG1" : L"MPEG2_PS");
        return S_OK;
    }

    HRESULT AddVideoStream(int id) {
        CMetaDataSection stream;
        long count = 0;
        const CMediaMetaData& target = extraction_.target;
        // A section that cannot be added costs only this stream; a failed seek, by contrast, ends
        // the whole run.
        if (FAILED(target.AppendStream(StreamType::Video, stream)) || FAILED(target.GetStreamCount(count))) return S_OK;
        stream.SetLong(Key::StreamNumber, count);
        stream.SetLong(Key::OriginalStreamNumber, id);

        RETURN_IF_FAILED(Rewind());
        CMpegPesReader head = BeginPass(id);
        // `bits` refers to `head`, so parsing advances it, and the later search for stamps carries
        // on from there with those already noted.
        CMpegPesBitSource bits(head);
        const auto video = ParseVideoSequenceHeader(bits);
        if (video && IsSequenceHeader(*video)) DescribeVideo(*video, stream);
        if (!IsAnyRequested(extraction_.requested, {Key::Duration})) return S_OK;

        // Pictures may be stored out of display order, so the smallest stamp is the start, not the
        // first one met.
        if (const auto stamps = ReadTimeStamps(head)) NoteDuration(id, stamps->smallest);
        return S_OK;
    }

    /// The object lasts as long as its longest video stream.
    void NoteDuration(int id, std::int64_t firstTimeStamp) {
        if (!SeekToTail()) return;
        // The tail of a program stream may begin with any byte, also with one that looks like a transport packet's.
        const auto tail =
            isTransportStream_ ? ReadTimeStamps(BeginPass(id)) : ReadTimeStamps(CMpegDirectPesReader(BeginPass(), id));
        if (!tail) return;
        // The clock may have wrapped between the two ends.
        const auto seconds = static_cast<long>(((tail->largest - firstTimeStamp) & PtsMask) / TimeStampsPerSecond);
        // With a smallest head stamp of 2^33 - 90,000 and a largest tail stamp of 180,000, the
        // masked difference is 270,000, or 3 seconds. Fractions are dropped.
        extraction_.container.SetLong(Key::Duration, std::max(seconds, extraction_.container.GetLong(Key::Duration)));
    }

    /// Transport packets can be told apart only from the start of one.
    bool SeekToTail() {
        const std::int64_t size = data_.Seek(0, STREAM_SEEK_END);
        if (size < 0) return false;
        const std::int64_t start = std::max<std::int64_t>(size - WindowSize, 0);
        const std::int64_t unit = isTransportStream_ ? TsPacketSize : 1;
        // Rounds up to a whole packet counted from the file's start: with 188-byte packets, a size
        // of 1,000,000 gives 475,712, which moves to 475,828. With a unit of 1 nothing changes.
        return data_.SeekTo((start + unit - 1) / unit * unit);
    }

    void AddAudioStream(int id) {
        CMetaDataSection stream;
        if (FAILED(extraction_.target.AppendStream(StreamType::Audio, stream))) return;
        if (stream.SetLong(Key::OriginalStreamNumber, id)) stream.SetString(Key::StreamFormat, UnknownFormat);
    }

    Extraction& extraction_;
    /// Without a Video CD's sector framing.
    CStreamWrapper data_;
    bool isTransportStream_ = false;
    // Ordered, so sections of one kind are added by ascending id.
    std::set<int> ids_;
};

}  // namespace

bool CMpegSystemReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"video/mpeg", L"video/mp1s", L"video/mpeg2", L"video/mp2t", L"video/mp2p"});
}

HRESULT CMpegSystemReader::Read(Extraction& extraction) {
    return Analysis(extraction).Run();
}

bool CMpegSystemReader::WantsAnyKey(const CMetaDataKeys* requested) {
    return IsAnyRequested(requested, {Key::MimeType, Key::UPnPMediaClass, Key::StreamType, Key::StreamFormat,
                                      Key::ContainerFormat, Key::OriginalStreamNumber, Key::Duration, Key::Resolution,
                                      Key::FrameRate, Key::AspectRatio, Key::Interlaced});
}

}  // namespace kvds
