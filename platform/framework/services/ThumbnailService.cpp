#include "framework/services/ThumbnailService.h"

#include <shlwapi.h>

#include "foundation/text/Text.h"

namespace kvds::framework {
namespace {

constexpr long StateNone = 0;
constexpr long StateReady = 4;

constexpr wchar_t PictureFiles[] = L"*.bmp;*.gif;*.jpe;*.jpeg;*.jpg;*.png;*.tif;*.tiff";

/// Empty for a URL that names no file.
std::wstring PathOf(const wchar_t* uri) {
    if (!PathIsURLW(uri)) return uri;
    // The escapes are those of UTF-8, and the shell makes a character of each.
    wchar_t bytes[3 * MAX_PATH];
    DWORD length = std::size(bytes);
    const bool isFile = SUCCEEDED(PathCreateFromUrlW(WidenBytes(ToUtf8(uri)).c_str(), bytes, &length, 0));
    return isFile ? FromUtf8(NarrowChars(bytes)) : L"";
}

HRESULT FindPicture(BSTR uri, BSTR* location) try {
    RETURN_IF_FAILED(ClearOut(location));
    const std::wstring path = PathOf(NullToEmpty(uri));
    // The attributes of what is not there have every bit set.
    const bool isPicture =
        PathMatchSpecW(path.c_str(), PictureFiles) && !(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    return isPicture ? CopyToBstr(location, path) : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}
CATCH_RETURN()

}  // namespace

STDMETHODIMP CThumbnailService::GetState(BSTR uri, long, long, long* state) {
    return SetOut(state, SUCCEEDED(FindPicture(uri, Bstr().Put())) ? StateReady : StateNone);
}

STDMETHODIMP CThumbnailService::GetThumbnail(BSTR uri, long, long, VARIANT_BOOL, BSTR* location) {
    return FindPicture(uri, location);
}

STDMETHODIMP CThumbnailService::GetExistingStream(BSTR uri, long, long, IStream** stream) {
    RETURN_IF_FAILED(ClearOut(stream));
    Bstr path;
    RETURN_IF_FAILED(FindPicture(uri, path.Put()));
    return SHCreateStreamOnFileW(path.Get(), STGM_READ | STGM_SHARE_DENY_NONE, stream);
}

}  // namespace kvds::framework
