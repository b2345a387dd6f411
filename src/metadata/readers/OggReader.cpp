#include "metadata/readers/OggReader.h"

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/ReadBytes.h"
#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MediaClasses.h"
#include "metadata/mime/MimeTypeRegistry.h"
#include "metadata/mime/Signature.h"
#include "metadata/readers/OggComments.h"
#include "metadata/readers/ReaderSupport.h"

namespace kvds {
namespace {

/// Room for megabytes of cover pictures. A comment header that never ends is given up here, not at the end of the file.
constexpr int MaxHeaderPages = 900;

void SetRatio(const CMetaDataSection& section, const wchar_t* key, std::uint32_t numerator, std::uint32_t denominator) {
    if (numerator != 0 && denominator != 0) section.SetDouble(key, static_cast<double>(numerator) / denominator);
}

void DescribeTheora(ByteReader in, const CMetaDataSection& video) {
    in.Skip(7);  // version, size in macroblocks
    const long width = in.U24BE();
    const long height = in.U24BE();
    video.SetDimension(Key::Resolution, {width, height});
    in.Skip(2);  // offset of the picture
    const std::uint32_t frames = in.U32BE();
    SetRatio(video, Key::FrameRate, frames, in.U32BE());
    const std::uint32_t pixelWidth = in.U24BE();
    SetRatio(video, Key::AspectRatio, pixelWidth, in.U24BE());
}

void DescribeVorbis(ByteReader in, const CMetaDataSection& audio) {
    in.Skip(4);  // version
    audio.SetLong(Key::NumberOfChannels, in.U8());
    SetQuantity(audio, Key::SamplingRate, in.U32LE());
    for (const wchar_t* key : std::initializer_list<const wchar_t*>{Key::MaxBitRate, Key::BitRate, Key::MinBitRate}) {
        // These are signed, and some encoders write -1 for "not set".
        if (const auto rate = static_cast<std::int32_t>(in.U32LE()); rate > 0) audio.SetLong(key, rate);
    }
}

/// A logical stream's first packet identifies its codec, and its second holds the comments.
struct Codec {
    /// What the first packet starts with.
    std::string_view signature;
    /// What the second has in front of the vendor string.
    std::uint32_t commentHeaderSize;

    // Without a stream type, only the comments are read.
    const wchar_t* streamType = nullptr;
    const wchar_t* format = nullptr;
    std::size_t minPacketSize = 0;
    /// Gets what follows the signature.
    void (*describe)(ByteReader, const CMetaDataSection&) = nullptr;
};

constexpr Codec Codecs[] = {
    {"\x80theora", 7, StreamType::Video, L"THEORA", 36, DescribeTheora},
    {"\x01vorbis", 7, StreamType::Audio, L"VORBIS", 28, DescribeVorbis},
    {"?video", 7, StreamType::Video, UnknownFormat},  // OGM
    {"?audio", 7, StreamType::Audio, UnknownFormat},
    {"OpusHead", 8},
    {"?FLAC", 4},
    {"Speex   ", 0},
};

const Codec* IdentifyCodec(ByteSpan packet) {
    for (const Codec& codec : Codecs) {
        if (packet.size() >= codec.minPacketSize && BeginsWith(packet, codec.signature)) return &codec;
    }
    return nullptr;
}

/// One walk over the header pages at the start of a file.
class HeaderWalk {
public:
    explicit HeaderWalk(Extraction& extraction) : extraction_(extraction), page_(ReadOggPage(extraction.stream, 0)) {}

    /// Goes through the pages that begin the logical streams. Fails when the file ends among them.
    HRESULT DescribeStreams() {
        for (; page_ && page_->beginsStream; NextPage()) RETURN_IF_FAILED(DescribeStream());
        return page_ ? S_OK : E_FAIL;
    }

    bool HasVideo() const {
        return std::ranges::any_of(streams_,
                                   [](auto& stream) { return stream.codec->streamType == StreamType::Video; });
    }

    void ReadComments() {
        LocateComments();
        for (const LogicalStream& stream : streams_) {
            COggPacketReader packet(extraction_.stream, stream.comments);
            packet.Skip(stream.codec->commentHeaderSize);
            ReadOggComments(packet, extraction_.container);
        }
    }

private:
    struct LogicalStream {
        std::uint32_t serialNumber;
        const Codec* codec;
        std::vector<OggExtent> comments{};
        bool commentsComplete = false;
    };

    void NextPage() {
        page_ = ++pagesRead_ < MaxHeaderPages ? ReadOggPage(extraction_.stream, page_->End()) : std::nullopt;
    }

    HRESULT DescribeStream() {
        const auto packet = ReadUpTo(extraction_.stream, page_->data.size);
        if (packet.size() != page_->data.size) return E_FAIL;
        const Codec* codec = IdentifyCodec(packet);
        if (!codec) return S_FALSE;
        streams_.push_back({page_->serialNumber, codec});
        if (!codec->streamType) return S_FALSE;

        CMetaDataSection section;
        RETURN_IF_FAILED(AppendStream(extraction_, codec->streamType, page_->serialNumber, codec->format, section));
        if (codec->describe) codec->describe(ByteReader(ByteSpan(packet).subspan(codec->signature.size())), section);
        return S_OK;
    }

    /// The first packet has its page to itself, so the comments start with the stream's next page.
    void LocateComments() {
        for (auto pending = streams_.size(); page_ && page_->hasCapturePattern; NextPage()) {
            const auto stream = std::ranges::find(streams_, page_->serialNumber, &LogicalStream::serialNumber);
            if (stream != streams_.end() && !stream->commentsComplete) {
                stream->comments.push_back({page_->data.position, page_->firstPacketEnd.value_or(page_->data.size)});
                stream->commentsComplete = page_->firstPacketEnd.has_value();
                pending -= stream->commentsComplete;
            }
            if (pending == 0) return;
        }
    }

    Extraction& extraction_;
    std::optional<OggPage> page_;
    int pagesRead_ = 0;
    std::vector<LogicalStream> streams_;
};

}  // namespace

bool COggReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"audio/x-ogg", L"video/c-ogg", L"audio/ogg", L"video/ogg", L"application/x-ogg",
                                      L"application/ogg"});
}

HRESULT COggReader::Read(Extraction& extraction) {
    extraction.container.SetString(Key::ContainerFormat, L"OGG");
    HeaderWalk walk(extraction);
    RETURN_IF_FAILED(walk.DescribeStreams());
    extraction.container.SetString(Key::UPnPMediaClass, walk.HasVideo() ? MediaClass::Video : MediaClass::Audio);
    walk.ReadComments();
    return S_OK;
}

}  // namespace kvds
