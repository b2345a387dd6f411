/*
 * Tells MIME types from the content of a stream. Sniff notes where the stream stands, lets the
 * subclass's Recognize read on from there, seeks back and adds what was found to the caller's set.
 * The evidence differs by subclass: leading bytes, the first boxes, a count of frames, a single
 * frame header or a parsed ASF header. An empty set from Recognize means that the content is not
 * recognised, and nothing is carried from one call to the next.
 */
#include "metadata/mime/MimeSniffers.h"

#include <algorithm>
#include <optional>

#include "foundation/streams/ReadBytes.h"
#include "metadata/asf/AsfHeaderParser.h"
#include "metadata/mime/FormatSignatures.h"
#include "metadata/mime/Signature.h"
#include "metadata/mpeg/AudioFrame.h"
#include "metadata/mpeg/AudioStart.h"

namespace kvds {
namespace {

using namespace std::string_view_literals;

/// Still pictures that come in boxes as MP4 does, by the major brand of their file type box.
constexpr std::string_view StillImageBrands[] = {
    "heic"sv, "heix"sv, "heim"sv, "heis"sv, "hevc"sv, "hevx"sv, "mif1"sv, "msf1"sv,
    "avif"sv, "avis"sv, "jp2 "sv, "jpx "sv, "jpm "sv, "jxl "sv, "crx "sv,
};

struct BoxHeader {
    /// With the header; 0 for a box that runs to the end of the data.
    std::uint64_t size;
    std::string type;
    /// What follows the header, as far as it was read.
    std::string start;
};

// Reads 20 bytes at most, enough for the brand behind either header: it stands at byte 8 after a
// 32-bit size and at byte 16 after a 64-bit one.
std::optional<BoxHeader> ReadBoxHeader(CStreamWrapper& stream) {
    constexpr std::uint64_t LargeSizeFollows = 1;
    constexpr std::size_t LargeHeaderSize = 16;
    constexpr std::size_t BrandSize = 4;
    const auto bytes = ReadUpTo(stream, LargeHeaderSize + BrandSize);
    ByteReader in(bytes);
    // The braces fix the order of evaluation from left to right, so the size is read before the
    // type.
    BoxHeader box{in.U32BE(), std::string(in.FourCC()), {}};
    if (box.size == LargeSizeFollows) box.size = in.U64BE();
    // A box that ends the data may have fewer than four bytes behind its header; it still counts,
    // with a shorter start.
    box.start = in.Text(std::min(in.Remaining(), BrandSize));
    return in.Ok() ? std::optional(box) : std::nullopt;
}

const wchar_t* GetMimeType(AudioLayer layer) {
    switch (layer) {
    case AudioLayer::I: return L"audio/mp1";
    case AudioLayer::II: return L"audio/mp2";
    case AudioLayer::III: return L"audio/mpeg";
    default: return L"audio/x-aac";
    }
}

}  // namespace

// Compares all four characters, the padding space included: "jp2 " matches, "jp2" does not.
bool IsStillImageBrand(std::string_view brand) {
    return std::ranges::count(StillImageBrands, brand) > 0;
}

BoxedContent FindBoxedContent(CStreamWrapper stream, std::uint64_t start) {
    // A few small boxes of other types may come before the one that settles it, as the signature box of JPEG 2000.
    constexpr std::string_view TellingTypes[] = {"mdat", "moov", "udta", "free", "skip", "ftyp"};
    constexpr int MaxBoxes = 4;
    // Data that is not made of boxes mostly gives a huge size: "RIFF" read as a number is over a
    // billion, which ends the walk at the first step.
    constexpr std::uint64_t SmallBoxLimit = 4096;

    for (int i = 0; i < MaxBoxes; ++i) {
        const auto box = ReadBoxHeader(stream);
        if (!box) break;
        // Must come before the test of the telling types, which include "ftyp" too; the other way
        // round, a HEIC picture would pass for media.
        if (box->type == "ftyp" && IsStillImageBrand(box->start)) return BoxedContent::StillPicture;
        if (std::ranges::count(TellingTypes, box->type) > 0) return BoxedContent::Media;
        // The size counts the header, so this is where the next box begins, wherever the read
        // above left the stream. A 12-byte box at 0 leads to the one at 12.
        start += box->size;
        if (box->size == 0 || box->size >= SmallBoxLimit || !stream.SeekTo(start)) break;
    }
    return BoxedContent::None;
}

bool CMimeSniffer::Sniff(IStream* stream, CMetaDataKeySet& mimeTypes) const {
    CStreamWrapper content(stream);
    std::uint64_t start = 0;
    if (!content.Tell(start)) return false;

    // Kept apart from the caller's set, which may already hold types, so that the result speaks
    // for this sniffer alone.
    const CMetaDataKeySet found = Recognize(content, start);
    content.SeekTo(start);
    for (const std::wstring& mimeType : found) mimeTypes.Add(mimeType.c_str());
    return found.GetCount() > 0;
}

CMetaDataKeySet CMagicTableSniffer::Recognize(CStreamWrapper& stream, std::uint64_t) const {
    const auto head = ReadUpTo(stream, MagicWindow);
    // Fewer than 16 bytes are not recognised, even where a shorter pattern would match.
    if (head.size() < MagicWindow) return {};

    CMetaDataKeySet mimeTypes;
    for (const MagicSignature& signature : GetMagicTable()) {
        // The loop goes on after a match, so several rows may each add their type.
        if (BeginsWith(head, signature.pattern)) mimeTypes.Add(signature.mimeType);
    }
    return mimeTypes;
}

CMetaDataKeySet CMp4Sniffer::Recognize(CStreamWrapper& stream, std::uint64_t start) const {
    if (FindBoxedContent(stream, start) != BoxedContent::Media) return {};
    // The walk stops at the first telling box and does not look at the tracks, so both types are
    // given.
    return {L"video/mp4", L"audio/mp4"};
}

CMetaDataKeySet CMpegAudioSniffer::Recognize(CStreamWrapper& stream, std::uint64_t start) const {
    constexpr int Window = 128 * 1024 - 16;
    constexpr int MinFrames = 8;
    constexpr int MaxErrors = 8;

    CStreamBitReader bits(stream.Get());
    bits.SetBitLimit(BytesToBits(Window));
    int frames = 0;
    int errors = 0;
    std::optional<AudioLayer> layer;
    while (errors <= MaxErrors && FindAudioSync(bits)) {
        const ByteSpan header = bits.PeekBytes(MaxAudioHeaderSize);
        const AudioLayer next = GetAudioLayer(header);
        // The first sync has no layer to differ from and adds nothing. A later change of layer is
        // an error even if the frame parses, and two errors if it does not.
        errors += layer.value_or(next) != next;
        layer = next;

        const auto frame = ParseAudioFrame(header);
        ++(frame ? frames : errors);
        // A frame is passed over whole, so that its data is not searched for syncs; after a false
        // sync the search resumes one byte on.
        bits.SkipBits(BytesToBits(frame ? frame->length : 1));
    }
    // The look for another format comes last, so that the stream is read again only when the
    // counts pass. Eight frames also mean that the layer is set.
    if (frames < MinFrames || errors > MaxErrors || HoldsOtherFormat(stream, start)) return {};
    return {GetMimeType(*layer)};
}

CMetaDataKeySet CAc3Sniffer::Recognize(CStreamWrapper& stream, std::uint64_t) const {
    constexpr std::uint32_t SyncWord = 0x0B77;
    constexpr std::uint32_t MaxSampleRateCode = 2;
    constexpr std::uint32_t MaxFrameSizeCode = 53;

    CStreamBitReader bits(stream.Get());
    const std::uint32_t syncWord = bits.ReadBits(16);
    bits.SkipBits(16);  // crc1
    const std::uint32_t sampleRateCode = bits.ReadBits(2);
    const std::uint32_t frameSizeCode = bits.ReadBits(6);
    if (bits.IsAtEnd() || syncWord != SyncWord) return {};
    // Two bytes of sync turn up by chance, so the codes behind them must be in range too: a sample
    // rate code of 3 is reserved.
    if (sampleRateCode > MaxSampleRateCode || frameSizeCode > MaxFrameSizeCode) return {};
    return {L"audio/x-ac3"};
}

CMetaDataKeySet CAsfSniffer::Recognize(CStreamWrapper& stream, std::uint64_t) const {
    ComPtr<IAsfHeaderParser> parser;
    if (FAILED(CreateAsfHeaderParser(&parser)) || FAILED(parser->Parse(stream.Get()))) return {};

    CWideStringSink sink;
    const auto hasAny = [&](const GUID& countKey) {
        return SUCCEEDED(parser->GetProperty(countKey, &sink)) && LeadingNumber(sink.GetText()) > 0;
    };
    // The order matters: a recording is named before its streams are asked about, and a file with
    // both picture and sound counts as video.
    if (SUCCEEDED(parser->GetProperty(AsfKey::DvrFileVersion, &sink))) return {L"video/x-ms-dvr"};
    if (hasAny(AsfKey::VideoStreamCount)) return {L"video/x-ms-wmv"};
    if (hasAny(AsfKey::AudioStreamCount)) return {L"audio/x-ms-wma"};
    return {};
}

}  // namespace kvds
