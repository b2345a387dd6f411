#include "metadata/readers/AlbumFromFolder.h"

#include "foundation/uri/Uri.h"
#include "foundation/uri/UrlEscaping.h"

namespace kvds {
namespace {

/// Empty for a file in a root, and for an object that is no file.
std::wstring GetFolderName(const std::wstring& fileUri) {
    const CUriHolder uri = CreateUri(fileUri.c_str());
    if (!uri || !uri->IsFile() || uri->GetSegmentCount() <= 2) return {};
    const std::wstring segment = UnescapeUrl(uri->GetSegment(uri->GetSegmentCount() - 2));
    const std::size_t slash = segment.find(L'/');
    return segment.substr(0, slash != segment.npos ? slash : segment.find(L'\\'));
}

}  // namespace

std::wstring GetFolderAlbum(const std::wstring& mimeType, const std::wstring& fileUri) {
    if (!mimeType.starts_with(L"image/") && !mimeType.starts_with(L"video/")) return {};
    return GetFolderName(fileUri);
}

HRESULT CAlbumFromFolder::ExtractFromStream(const CMetaDataKeys*, IStream*, CMediaMetaData& target) {
    CMetaDataSection container;
    RETURN_IF_FAILED(target.GetContainerSection(container));
    if (!container.GetString(Key::Album).empty()) return S_OK;

    const std::wstring folder =
        GetFolderAlbum(container.GetString(Key::MimeType), container.GetString(Key::OriginalURI));
    if (!folder.empty()) container.SetString(Key::Album, folder);
    return S_OK;
}

}  // namespace kvds
