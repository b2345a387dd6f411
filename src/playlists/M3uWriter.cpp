#include "playlists/M3uWriter.h"

#include <algorithm>
#include <cwchar>

#include "access/Accessors.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"

namespace kvds {
namespace {

constexpr long UnknownDuration = -1;

bool EndsLine(wchar_t c) {
    return c == L'\r' || c == L'\n' || c == L'\0';
}

/// Whether a reader gets this very location back from a line.
bool SurvivesAsLine(const std::wstring& location) {
    return !location.empty() && !location.starts_with(L'#') && std::ranges::none_of(location, EndsLine) &&
           ToWide(ToNarrow(location, CP_THREAD_ACP), CP_THREAD_ACP) == location;
}

/// A file's path, or any other object's URI. Where a line cannot hold that, the escaped URL. Empty for what is no URI.
std::wstring LocationOf(const CPropertyHelper& item) {
    const std::wstring original = item.GetString(Key::OriginalURI);
    const CUriHolder uri = CreateUri(original.c_str());
    if (!uri) return {};
    const std::wstring& plain = uri->IsFile() ? uri->GetLocalPath() : original;
    return SurvivesAsLine(plain) ? plain : uri->GetText();
}

std::wstring TitleOf(const CPropertyHelper& item) {
    std::wstring title = item.GetString(Key::Title);
    if (title.empty()) title = item.GetString(Key::TitleOrFileName);
    if (title.empty()) title = item.GetString(Key::OriginalURI);
    std::ranges::replace_if(title, EndsLine, L' ');
    return title;
}

long DurationOf(const CPropertyHelper& item) {
    const long duration = item.GetLong(Key::Duration);
    return duration != 0 ? duration : UnknownDuration;
}

}  // namespace

HRESULT CM3uWriter::Write(const wchar_t* uri, IKVDSPlaylist* playlist) {
    if (IsEmpty(uri) || std::wcslen(uri) > MAX_PATH) return E_FAIL;
    RETURN_IF_FAILED(Compose(playlist));
    return Store(uri);
}

HRESULT CM3uWriter::Compose(IKVDSPlaylist* playlist) {
    text_ = "#EXTM3U\n";
    long count = 0;
    RETURN_IF_FAILED(playlist->GetItemCount(&count));
    for (long i = 0; i < count; ++i) {
        ComPtr<IKVDSPlaylistItem> item;
        RETURN_IF_FAILED(playlist->GetItem(i, &item));
        RETURN_IF_FAILED(AppendEntry(item.Get()));
    }
    AppendLine({});
    return S_OK;
}

HRESULT CM3uWriter::AppendEntry(IKVDSPlaylistItem* item) {
    CPropertyHelper properties;
    RETURN_IF_FAILED(properties.AttachToProperties(item));
    const std::wstring location = LocationOf(properties);
    if (location.empty()) return E_FAIL;

    AppendLine(L"#EXTINF:" + std::to_wstring(DurationOf(properties)) + L',' + TitleOf(properties));
    AppendLine(location);
    return S_OK;
}

void CM3uWriter::AppendLine(std::wstring_view line) {
    text_ += ToNarrow(line, CP_THREAD_ACP) + "\r\n";
}

HRESULT CM3uWriter::Store(const wchar_t* uri) const {
    ComPtr<IKVDSCreateStream> target;
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(GetAccessorByUri(Bstr(uri).Get(), Accessor::CreateStream, IID_PPV_ARGS(&target)));
    RETURN_IF_FAILED(target->CreateStreamEx(StreamWrite, StreamWrite, &stream));
    if (!stream) return E_POINTER;

    ULONG written = 0;
    RETURN_IF_FAILED(stream->SetSize({}));
    RETURN_IF_FAILED(stream->Write(text_.data(), static_cast<ULONG>(text_.size()), &written));
    return written == text_.size() ? S_OK : E_FAIL;
}

}  // namespace kvds
