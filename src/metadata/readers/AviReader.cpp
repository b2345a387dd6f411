#include "metadata/readers/AviReader.h"

#include <mmreg.h>

#include <array>
#include <bit>
#include <optional>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"
#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/readers/ReaderSupport.h"

namespace kvds {
namespace {

constexpr std::uint32_t DwordSize = 4;
constexpr std::uint32_t MicrosecondsPerSecond = 1'000'000;

/// Header lists hold some kilobytes per stream; of a longer one, the rest is not looked at.
constexpr std::uint32_t MaxHeaderListSize = 1 << 20;
/// A chunk id has two digits for the number of its stream.
constexpr std::size_t MaxStreams = 256;

struct AviStreamRecord {
    std::string_view type;
    std::string_view handler;
    /// The start of the format chunk, filled up with zeros; room for a WAVEFORMATEXTENSIBLE.
    std::array<std::uint8_t, 40> format{};
};

/// Its texts point into the header list.
struct AviHeader {
    std::uint32_t microsecondsPerFrame = 0;
    std::uint32_t totalFrames = 0;
    Dimension resolution;
    std::vector<AviStreamRecord> streams;
};

struct Chunk {
    /// The list type, for a list.
    std::string_view id;
    ByteReader data;
};

/// A chunk that claims more than its parent holds is cut there.
std::optional<Chunk> NextChunk(ByteReader& parent) {
    Chunk chunk{parent.FourCC(), {}};
    const std::uint32_t size = parent.U32LE();
    if (!parent.Ok()) return std::nullopt;
    chunk.data = parent.Sub(std::min<std::size_t>(size, parent.Remaining()));
    parent.Skip(size % 2);
    if (chunk.id == "LIST") chunk.id = chunk.data.FourCC();
    return chunk;
}

/// The chunks inside "hdrl"; none unless that list opens the file.
std::vector<std::uint8_t> ReadHeaderList(CStreamWrapper& stream, std::uint64_t fileSize) {
    constexpr std::size_t RiffAndListHeaderSize = 24;
    const auto start = ReadUpTo(stream, RiffAndListHeaderSize);
    ByteReader in(start);
    if (in.FourCC() != "RIFF") return {};
    in.Skip(DwordSize);
    if (in.FourCC() != "AVI " || in.FourCC() != "LIST") return {};
    const std::uint32_t size = in.U32LE();
    if (size < DwordSize || in.FourCC() != "hdrl") return {};
    const auto wanted = std::min<std::uint64_t>({size - DwordSize, MaxHeaderListSize, fileSize});
    return ReadUpTo(stream, static_cast<std::size_t>(wanted));
}

void ParseMainHeader(ByteReader in, AviHeader& header) {
    header.microsecondsPerFrame = in.U32LE();
    in.Skip(3 * DwordSize);  // data rate, padding, flags
    header.totalFrames = in.U32LE();
    in.Skip(3 * DwordSize);  // initial frames, streams, buffer size
    header.resolution.width = static_cast<long>(in.U32LE());
    header.resolution.height = static_cast<long>(in.U32LE());
}

/// A stream is a "strh" with a "strf" straight after it.
void ParseStreamList(ByteReader in, std::vector<AviStreamRecord>& streams) {
    while (auto header = NextChunk(in)) {
        if (header->id != "strh") continue;
        const auto format = NextChunk(in);
        if (!format || format->id != "strf" || streams.size() == MaxStreams) return;
        AviStreamRecord& stream = streams.emplace_back();
        stream.type = header->data.FourCC();
        stream.handler = header->data.FourCC();
        const ByteSpan bytes = format->data.Rest();
        std::copy_n(bytes.begin(), std::min(bytes.size(), stream.format.size()), stream.format.begin());
    }
}

/// The main header of an OpenDML file counts only the frames of its first gigabyte.
void ParseOpenDmlList(ByteReader in, AviHeader& header) {
    auto extended = NextChunk(in);
    if (extended && extended->id == "dmlh") header.totalFrames = std::max(header.totalFrames, extended->data.U32LE());
}

std::optional<AviHeader> ParseHeaderList(ByteReader in) {
    constexpr std::size_t MainHeaderSize = 56;
    const auto main = NextChunk(in);
    if (!main || main->id != "avih" || main->data.Remaining() != MainHeaderSize) return std::nullopt;
    AviHeader header;
    ParseMainHeader(main->data, header);
    while (const auto chunk = NextChunk(in)) {
        if (chunk->id == "strl") ParseStreamList(chunk->data, header.streams);
        if (chunk->id == "odml") ParseOpenDmlList(chunk->data, header);
    }
    return header;
}

const wchar_t* VideoFormatName(const AviStreamRecord& stream) {
    std::uint32_t code = 0;
    stream.handler.copy(reinterpret_cast<char*>(&code), sizeof code);
    return GetFourCCFormatName(code);
}

HRESULT WriteVideo(Extraction& extraction, const AviHeader& header, std::uint32_t number) {
    const AviStreamRecord& stream = header.streams[number];
    const bool interleavedDv = stream.type == "iavs" && stream.handler == "dvsd";
    if (stream.type != "vids" && !interleavedDv) return S_FALSE;

    CMetaDataSection video;
    RETURN_IF_FAILED(AppendStream(extraction, StreamType::Video, number, VideoFormatName(stream), video));
    if (!interleavedDv || (header.resolution.width > 0 && header.resolution.height > 0)) {
        video.SetDimension(Key::Resolution, header.resolution);
    }
    if (header.microsecondsPerFrame != 0) {
        video.SetDouble(Key::FrameRate, double{MicrosecondsPerSecond} / header.microsecondsPerFrame);
    }
    return S_OK;
}

HRESULT WriteAudio(Extraction& extraction, const AviHeader& header, std::uint32_t number) {
    const AviStreamRecord& stream = header.streams[number];
    if (stream.type != "auds") return S_FALSE;

    const auto wave = std::bit_cast<WAVEFORMATEXTENSIBLE>(stream.format);
    const WORD tag = wave.Format.wFormatTag;
    const wchar_t* format =
        tag == WAVE_FORMAT_EXTENSIBLE ? GetSubtypeFormatName(wave.SubFormat) : GetFormatTagName(tag);
    CMetaDataSection audio;
    RETURN_IF_FAILED(AppendStream(extraction, StreamType::Audio, number, format, audio));
    audio.SetLong(Key::NumberOfChannels, wave.Format.nChannels);
    return S_OK;
}

HRESULT WriteMidiOrText(Extraction& extraction, const AviHeader& header, std::uint32_t number) {
    const std::string_view type = header.streams[number].type;
    CMetaDataSection section;
    if (type == "mids") return AppendStream(extraction, StreamType::Audio, number, L"MIDI", section);
    return type == "txts" ? AppendStream(extraction, StreamType::Text, number, nullptr, section) : S_FALSE;
}

}  // namespace

bool CAviReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"video/avi", L"video/x-divx", L"video/divx"});
}

HRESULT CAviReader::Read(Extraction& extraction) {
    const std::int64_t fileSize = extraction.stream.GetSize();
    if (fileSize < 0) return E_FAIL;
    const auto headerList = ReadHeaderList(extraction.stream, fileSize);
    const auto header = ParseHeaderList(ByteReader(headerList));
    if (!header) return S_OK;

    extraction.container.SetString(Key::ContainerFormat, L"AVI");
    for (const auto write : {WriteVideo, WriteAudio, WriteMidiOrText}) {
        for (std::uint32_t number = 0; number < header->streams.size(); ++number) {
            RETURN_IF_FAILED(write(extraction, *header, number));
        }
    }
    const std::uint64_t microseconds = std::uint64_t{header->totalFrames} * header->microsecondsPerFrame;
    SetQuantity(extraction.container, Key::Duration, microseconds / MicrosecondsPerSecond);
    return S_OK;
}

}  // namespace kvds
