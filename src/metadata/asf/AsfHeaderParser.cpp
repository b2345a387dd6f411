#include "metadata/asf/AsfHeaderParser.h"

#include <algorithm>
#include <ranges>

#include "foundation/text/Text.h"

namespace kvds {
namespace {

using Text = std::optional<std::wstring>;

constexpr std::int64_t TicksPerMillisecond = 10'000;
constexpr std::int64_t TicksPerSecond = 10'000'000;

struct NamedAttribute {
    GUID key;
    std::vector<AsfAttribute> AsfHeader::*list;
    const wchar_t* name;
};

constexpr NamedAttribute NamedAttributes[] = {
    {AsfKey::Genre, &AsfHeader::extendedDescription, L"WM/Genre"},
    {AsfKey::AlbumTitle, &AsfHeader::extendedDescription, L"WM/AlbumTitle"},
    {AsfKey::CollectionId, &AsfHeader::metadataLibrary, L"WM/WMCollectionID"},
    {AsfKey::ContentId, &AsfHeader::metadataLibrary, L"WM/WMContentID"},
    {AsfKey::DvrFileVersion, &AsfHeader::extendedDescription, L"DVR FileVersion"},
    {AsfKey::Year, &AsfHeader::extendedDescription, L"WM/Year"},
    {AsfKey::Director, &AsfHeader::extendedDescription, L"WM/Director"},
    {AsfKey::Composer, &AsfHeader::extendedDescription, L"WM/Composer"},
};

/// In the order of AsfContentDescription.
constexpr GUID DescriptionKeys[] = {AsfKey::Title, AsfKey::Author, AsfKey::Copyright, AsfKey::Description,
                                    AsfKey::Rating};

constexpr GUID FileKeys[] = {AsfKey::PlayingTime, AsfKey::SendingTime, AsfKey::MaxBitRate, AsfKey::AverageBitRate};

/// The last of that name wins. One that has no text form is there all the same, and empty.
Text FindAttribute(const std::vector<AsfAttribute>& attributes, const wchar_t* name) {
    Text found;
    for (const AsfAttribute& attribute : attributes) {
        if (EqualsIgnoreCase(attribute.name, name)) found = attribute.text.value_or(found.value_or(L""));
    }
    return found;
}

/// The older "WM/Track" counts from 0.
Text GetTrackNumber(const std::vector<AsfAttribute>& attributes) {
    if (Text number = FindAttribute(attributes, L"WM/TrackNumber"); number && !number->empty()) return number;
    const Text index = FindAttribute(attributes, L"WM/Track");
    return index ? Text(std::to_wstring(std::int64_t{LeadingNumber(*index)} + 1)) : std::nullopt;
}

Text GetFileProperty(const AsfFileProperties& file, REFGUID key) {
    constexpr std::int64_t ShortestMeasurable = 10 * TicksPerMillisecond;
    const std::uint64_t preroll = file.preroll * TicksPerMillisecond;
    const auto playing = static_cast<std::int64_t>(file.playDuration - preroll);
    const auto sending = static_cast<std::int64_t>(file.sendDuration - preroll);

    if (key == AsfKey::PlayingTime) return std::to_wstring(playing / TicksPerSecond);
    if (key == AsfKey::SendingTime) return std::to_wstring(sending / TicksPerSecond);
    if (key == AsfKey::MaxBitRate) return std::to_wstring(file.maxBitRate);
    if (sending <= ShortestMeasurable) return std::nullopt;
    return Format(L"%.f", static_cast<double>(file.fileSize) * 8 * TicksPerSecond / static_cast<double>(sending));
}

Text CountStreams(const AsfHeader& header, REFGUID type) {
    return std::to_wstring(std::ranges::count(std::views::values(header.streams), type, &AsfStream::type));
}

HRESULT Deliver(const Text& text, CWideStringSink& sink, const wchar_t* whenMissing = L"") {
    sink.SetText(text.value_or(whenMissing));
    return text ? S_OK : E_FAIL;
}

}  // namespace

STDMETHODIMP CAsfHeaderParser::Parse(IStream* stream) try {
    header_ = {};
    return ReadAsfHeader(stream, header_);
}
CATCH_RETURN()

STDMETHODIMP CAsfHeaderParser::GetProperty(REFGUID key, CWideStringSink* sink) try {
    if (!sink) return E_POINTER;
    if (key == AsfKey::AudioStreamCount) return Deliver(CountStreams(header_, AsfStreamType::Audio), *sink);
    if (key == AsfKey::VideoStreamCount) return Deliver(CountStreams(header_, AsfStreamType::Video), *sink);
    if (key == AsfKey::TrackNumber) return Deliver(GetTrackNumber(header_.extendedDescription), *sink);
    if (std::ranges::count(FileKeys, key) > 0) {
        return Deliver(header_.file ? GetFileProperty(*header_.file, key) : std::nullopt, *sink, L"-1");
    }
    for (std::size_t i = 0; i < std::size(DescriptionKeys); ++i) {
        if (key != DescriptionKeys[i]) continue;
        return Deliver(header_.description ? Text((*header_.description)[i]) : std::nullopt, *sink);
    }
    for (const NamedAttribute& attribute : NamedAttributes) {
        if (key == attribute.key) return Deliver(FindAttribute(header_.*attribute.list, attribute.name), *sink);
    }
    return E_FAIL;
}
CATCH_RETURN()

STDMETHODIMP CAsfHeaderParser::GetStreamCount(long* count) {
    return SetOut(count, static_cast<long>(header_.streams.size()));
}

STDMETHODIMP CAsfHeaderParser::GetStream(long index, IAsfStreamInfo** stream) {
    RETURN_IF_FAILED(ClearOut(stream));
    if (index < 0 || index >= std::ssize(header_.streams)) return E_FAIL;
    return CreateObject<CAsfStreamProperties>(stream, std::next(header_.streams.begin(), index)->second);
}

HRESULT CreateAsfHeaderParser(IAsfHeaderParser** parser) {
    return CreateObject<CAsfHeaderParser>(parser);
}

}  // namespace kvds
