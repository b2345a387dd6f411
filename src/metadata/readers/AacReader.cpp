#include "metadata/readers/AacReader.h"

#include <optional>

#include "foundation/Errors.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/mpeg/AudioFrame.h"
#include "metadata/mpeg/AudioStart.h"
#include "metadata/readers/ReaderSupport.h"

namespace kvds {
namespace {

constexpr std::int64_t AdtsSearchSize = 16 << 10;

/// What a program configuration element of ISO/IEC 13818-7 says about its stream.
struct Program {
    /// 0 for a reserved index.
    long samplingRate = 0;
    long channels = 0;
};

struct AdifHeader {
    long bitRate = 0;
    /// Only those that the file holds whole.
    std::vector<Program> programs;
};

/// Skips a flag and, when it is set, the field that it announces.
void SkipOptional(CStreamBitReader& in, int bits) {
    if (in.ReadBits(1)) in.SkipBits(bits);
}

Program ParseProgram(CStreamBitReader& in) {
    constexpr int TagBits = 4;
    Program program;
    in.SkipBits(TagBits + 2);  // and the object type
    const std::uint32_t rateIndex = in.ReadBits(4);
    if (rateIndex < std::size(AacSamplingRates)) program.samplingRate = AacSamplingRates[rateIndex];
    int fullRangeElements = 0;
    for (int frontSideAndBack = 3; frontSideAndBack > 0; --frontSideAndBack) fullRangeElements += in.ReadBits(4);
    const int lowFrequencyElements = in.ReadBits(2);
    const int dataElements = in.ReadBits(3);
    const int couplingElements = in.ReadBits(4);
    for (const int mixdownBits : {4, 4, 3}) SkipOptional(in, mixdownBits);  // mono, stereo, matrix

    program.channels = lowFrequencyElements;
    for (int i = 0; i < fullRangeElements; ++i) {
        const bool isPair = in.ReadBits(1);
        program.channels += isPair ? 2 : 1;
        in.SkipBits(TagBits);
    }
    in.SkipBits((lowFrequencyElements + dataElements) * TagBits + couplingElements * (1 + TagBits));
    in.AlignToByte();
    in.SkipBits(BytesToBits(in.ReadBits(8)));  // comment
    return program;
}

AdifHeader ParseAdifHeader(CStreamBitReader& in) {
    in.SkipBits(32);       // "ADIF"
    SkipOptional(in, 72);  // copyright id
    in.SkipBits(2);        // original or copy, home
    const bool constantRate = in.ReadBits(1) == 0;
    AdifHeader header;
    header.bitRate = in.ReadBits(23);
    if (in.IsAtEnd()) return {};
    for (std::uint32_t left = in.ReadBits(4) + 1; left > 0; --left) {
        if (constantRate) in.SkipBits(20);  // buffer fullness
        const Program program = ParseProgram(in);
        if (in.IsAtEnd()) break;
        header.programs.push_back(program);
    }
    return header;
}

/// The first ADTS frame near the start, unless the last sync word there belongs to MPEG audio.
std::optional<AudioFrame> FindFirstAdtsFrame(CStreamBitReader& in) {
    in.SetBitLimit(BytesToBits(AdtsSearchSize));
    std::optional<AudioFrame> first;
    bool lastWasAdts = false;
    while (FindAudioSync(in)) {
        const ByteSpan header = in.PeekBytes(MaxAudioHeaderSize);
        lastWasAdts = GetAudioLayer(header) == AudioLayer::Adts;
        const auto frame = lastWasAdts ? ParseAudioFrame(header) : std::nullopt;
        if (!first) first = frame;
        in.SkipBits(BytesToBits(frame ? frame->length : 1));
    }
    return lastWasAdts ? first : std::nullopt;
}

HRESULT WriteProgram(Extraction& extraction, std::uint32_t number, const Program& program) {
    CMetaDataSection audio;
    RETURN_IF_FAILED(AppendStream(extraction, StreamType::Audio, number, L"AAC", audio));
    if (program.samplingRate != 0) audio.SetLong(Key::SamplingRate, program.samplingRate);
    audio.SetLong(Key::NumberOfChannels, program.channels);
    return S_OK;
}

HRESULT ReadAdts(Extraction& extraction, CStreamBitReader& in) {
    const auto frame = FindFirstAdtsFrame(in);
    if (!frame) return S_OK;
    extraction.container.SetString(Key::ContainerFormat, L"AAC_ADTS");
    return WriteProgram(extraction, 0, {frame->samplingRate, frame->channels});
}

HRESULT ReadAdif(Extraction& extraction, CStreamBitReader& in) {
    const AdifHeader header = ParseAdifHeader(in);
    extraction.container.SetString(Key::ContainerFormat, L"AAC_ADIF");
    if (header.bitRate > 0) extraction.container.SetLong(Key::BitRate, header.bitRate);
    for (std::uint32_t number = 0; number < header.programs.size(); ++number) {
        RETURN_IF_FAILED(WriteProgram(extraction, number, header.programs[number]));
    }
    return S_OK;
}

}  // namespace

bool CAacReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"audio/x-aac"});
}

HRESULT CAacReader::Read(Extraction& extraction) {
    CStreamBitReader in(extraction.stream.Get());
    if (in.PeekBits(32) == AdifId) return ReadAdif(extraction, in);
    if (HoldsOtherFormat(extraction.stream)) return S_OK;  // Its data would pass for ADTS frames.
    if (!extraction.stream.SeekTo(0)) return KV_E_CANNOT_SEEK;
    CStreamBitReader frames(extraction.stream.Get());
    return ReadAdts(extraction, frames);
}

}  // namespace kvds
