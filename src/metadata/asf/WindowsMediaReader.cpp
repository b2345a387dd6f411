#include "metadata/asf/WindowsMediaReader.h"

#include <shlwapi.h>

#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"
#include "metadata/asf/AsfHeaderParser.h"
#include "metadata/readers/AlbumFromFolder.h"

namespace kvds {
namespace {

constexpr std::wstring_view RecordedTvType = L"video/x-ms-dvr";
constexpr std::wstring_view MimeTypes[] = {L"audio/x-ms-wma", L"video/x-ms-wmv", L"video/x-ms-asf", RecordedTvType};

/// All but a Number are left out when their text is empty.
enum class Form { Text, TrimmedText, Number, OptionalNumber };

struct HeaderProperty {
    GUID source;
    const wchar_t* key;
    Form form;

    bool IsNumber() const { return form == Form::Number || form == Form::OptionalNumber; }
};

constexpr HeaderProperty HeaderProperties[] = {
    {AsfKey::AudioStreamCount, Key::NumberOfTracks, Form::Number},
    {AsfKey::Title, Key::Title, Form::Text},
    {AsfKey::Author, Key::Creator, Form::TrimmedText},
    {AsfKey::AverageBitRate, Key::BitRate, Form::Number},
    {AsfKey::PlayingTime, Key::Duration, Form::Number},
    {AsfKey::TrackNumber, Key::TrackNumber, Form::Number},
    {AsfKey::AlbumTitle, Key::Album, Form::TrimmedText},
    {AsfKey::Genre, Key::Genre, Form::TrimmedText},
    {AsfKey::Year, Key::ProductionYear, Form::OptionalNumber},
    {AsfKey::Director, Key::Director, Form::TrimmedText},
    {AsfKey::Composer, Key::Composer, Form::TrimmedText},
    {AsfKey::Description, Key::Comment, Form::Text},
};

/// A property of the header or of one of its streams.
std::optional<CWideString> GetText(auto* owner, REFGUID key) {
    CWideStringSink sink;
    return SUCCEEDED(owner->GetProperty(key, &sink)) ? std::optional(sink.GetText()) : std::nullopt;
}

HRESULT ParseHeader(IStream* stream, ComPtr<IAsfHeaderParser>& header) {
    RETURN_IF_FAILED(CreateAsfHeaderParser(&header));
    return header->Parse(stream);
}

/// The text of a property that makes a value.
std::optional<std::wstring> ReadProperty(IAsfHeaderParser* header, const HeaderProperty& property) {
    const auto text = GetText(header, property.source);
    if (!text || (text->empty() && property.form != Form::Number)) return std::nullopt;
    return property.form == Form::TrimmedText ? TrimWideString(*text) : *text;
}

void DescribeContainer(IAsfHeaderParser* header, const CMetaDataSection& container) {
    for (const HeaderProperty& property : HeaderProperties) {
        const auto text = ReadProperty(header, property);
        if (text && property.IsNumber()) {
            container.SetLong(property.key, LeadingNumber(*text));
        } else if (text) {
            container.SetString(property.key, *text);
        }
    }
}

bool IsUnchanged(IAsfHeaderParser* header, const HeaderProperty& property, const CMetaDataSection& section) {
    const auto text = ReadProperty(header, property);
    if (!section.Has(property.key)) return !text;
    if (!text) return false;
    // As the writer takes the value: the text "1998" is the year of "1998-05-01". One that does not convert is a
    // change, which the writer refuses.
    long number = 0;
    std::wstring given;
    if (property.IsNumber())
        return SUCCEEDED(section.ConvertLong(property.key, number)) && number == LeadingNumber(*text);
    return SUCCEEDED(section.ConvertString(property.key, given)) && given == *text;
}

/// The keys that the section has, or lacks, just as the file reads. Writing those could only lose what reading does not
/// show: the "/12" of the track "3/12", or an attribute that lies where the parser does not look.
HRESULT FindUnchangedKeys(const std::wstring& path, const CMetaDataSection& section, CMetaDataKeySet& keys) {
    ComPtr<IStream> file;
    RETURN_IF_FAILED(SHCreateStreamOnFileW(path.c_str(), STGM_READ | STGM_SHARE_DENY_NONE, &file));
    ComPtr<IAsfHeaderParser> header;
    RETURN_IF_FAILED(ParseHeader(file.Get(), header));
    for (const HeaderProperty& property : HeaderProperties) {
        if (IsUnchanged(header.Get(), property, section)) keys.Add(property.key);
    }
    return S_OK;
}

/// The keys whose values came from the file's place, and not from the file. A video without an album takes the name of
/// its folder; written into the file it would become the video's own, and every player would group the video under it.
CMetaDataKeySet FindDerivedKeys(const CMetaDataSection& section, const wchar_t* uri) {
    CMetaDataKeySet keys;
    const std::wstring folder = GetFolderAlbum(section.GetString(Key::MimeType), uri);
    if (!folder.empty() && section.Has(Key::Album) && section.GetString(Key::Album) == folder) keys.Add(Key::Album);
    return keys;
}

void DescribeVideo(IAsfStreamInfo* info, const CMetaDataSection& stream) {
    const long width = LeadingNumber(GetText(info, AsfStreamKey::Width).value_or(L""));
    const long height = LeadingNumber(GetText(info, AsfStreamKey::Height).value_or(L""));
    if (width != 0 && height != 0) stream.SetDimension(Key::Resolution, {width, height});
}

void DescribeAudio(IAsfStreamInfo* info, const CMetaDataSection& stream) {
    const auto copy = [&](REFGUID source, const wchar_t* key) {
        if (const auto text = GetText(info, source)) stream.SetLong(key, LeadingNumber(*text));
    };
    copy(AsfStreamKey::SamplingRate, Key::SamplingRate);
    copy(AsfStreamKey::BitsPerSample, Key::SampleSize);
    copy(AsfStreamKey::Channels, Key::NumberOfChannels);
}

struct StreamKind {
    GUID source;
    const wchar_t* type;
    const wchar_t* format;
    void (*describe)(IAsfStreamInfo*, const CMetaDataSection&);
};

/// In the order in which the streams are listed, whatever their order in the file.
constexpr StreamKind StreamKinds[] = {
    {AsfStreamType::Video, StreamType::Video, L"WMV", DescribeVideo},
    {AsfStreamType::Audio, StreamType::Audio, L"WMA", DescribeAudio},
};

HRESULT DescribeStreams(IAsfHeaderParser* header, const StreamKind& kind, const CMediaMetaData& target) {
    long count = 0;
    if (FAILED(header->GetStreamCount(&count))) return S_OK;
    const CWideString wantedType = GuidToWideString(kind.source);
    for (long index = 0; index < count; ++index) {
        ComPtr<IAsfStreamInfo> info;
        if (FAILED(header->GetStream(index, &info)) || GetText(info.Get(), AsfStreamKey::Type) != wantedType) continue;
        CMetaDataSection stream;
        RETURN_IF_FAILED(target.AppendStream(kind.type, stream));
        stream.SetString(Key::StreamFormat, kind.format);
        stream.SetLong(Key::OriginalStreamNumber, index);
        kind.describe(info.Get(), stream);
    }
    return S_OK;
}

}  // namespace

bool CWindowsMediaReader::Accepts(const std::wstring& mimeType) const {
    return std::ranges::any_of(MimeTypes, [&](std::wstring_view own) { return EqualsIgnoreCase(mimeType, own); });
}

HRESULT CWindowsMediaReader::Read(Extraction& extraction) {
    ComPtr<IAsfHeaderParser> header;
    RETURN_IF_FAILED(ParseHeader(extraction.stream.Get(), header));

    DescribeContainer(header.Get(), extraction.container);
    const bool isRecordedTv = EqualsIgnoreCase(extraction.mimeType, RecordedTvType);
    extraction.container.SetString(Key::ContainerFormat, isRecordedTv ? L"DVR_MS" : L"ASF");
    for (const StreamKind& kind : StreamKinds) RETURN_IF_FAILED(DescribeStreams(header.Get(), kind, extraction.target));
    return S_OK;
}

HRESULT CWindowsMediaReader::WriteToUri(BSTR uri, CMediaMetaData& source) {
    const CUriHolder location = CreateUri(uri, true);
    if (!location || !location->IsFile()) return E_FAIL;
    CMetaDataSection section;
    RETURN_IF_FAILED(source.GetContainerSection(section));
    if (std::ranges::count(MimeTypes, section.GetString(Key::MimeType)) == 0) return E_FAIL;
    const std::wstring& path = location->GetLocalPath();

    // Of a header that cannot be read the section has no value, so that writing it would delete them all.
    CMetaDataKeySet unchanged;
    RETURN_IF_FAILED(FindUnchangedKeys(path, section, unchanged));
    return editor_.Write(path, section, unchanged, FindDerivedKeys(section, uri));
}

}  // namespace kvds
