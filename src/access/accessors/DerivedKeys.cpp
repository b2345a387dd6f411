/*
 * Fills in metadata that follows from an object's address. CGetObjectMetaData calls
 * FillDerivedKeys before the content is read and FillTitleOrFileName after it, so that a title
 * found in the content comes before the file name.
 */
#include "access/accessors/DerivedKeys.h"

#include <shlwapi.h>

#include "access/local/LocalPaths.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "foundation/uri/Uri.h"
#include "foundation/uri/UrlEscaping.h"

namespace kvds {
namespace {

CUriHolder ParseRaw(const wchar_t* text) {
    return CreateUri(text, true);
}

std::wstring FileNameOf(const CUri* uri) {
    if (!uri || uri->GetSegmentCount() == 0) return {};
    const wchar_t* const segment = uri->GetSegments().back().c_str();
    // A segment may carry its leading separator, which is dropped before unescaping: "/a%20b.mp3"
    // becomes "a b.mp3".
    return UnescapeUrl(*segment == L'/' || *segment == L'\\' ? segment + 1 : segment);
}

void FillParentKeys(const CPropertyHelper& properties, std::wstring path) {
    RemoveTrailingBackslash(path);  // Else a folder would be its own parent.
    // Cuts the buffer in place, so path.size() is stale from here on and the text is read through
    // c_str(). "C:\Music\a.mp3" becomes "C:\Music", with "Music" as the folder name. A path from
    // which nothing can be cut sets neither key.
    if (!PathRemoveFileSpecW(path.data())) return;
    if (const CUriHolder parent = ParseRaw(path.c_str())) properties.SetString(Key::ParentURI, parent->GetText());
    properties.SetString(Key::ParentFolderName, PathFindFileNameW(path.c_str()));
}

}  // namespace

std::wstring GetUriFileName(const wchar_t* uri) {
    return FileNameOf(ParseRaw(uri).get());
}

HRESULT FillDerivedKeys(IKVCFMetaData* metaData, const wchar_t* uri) {
    CPropertyHelper properties;
    RETURN_IF_FAILED(properties.AttachToProperties(metaData));
    if (IsEmpty(uri)) return S_OK;

    const CUriHolder parsed = ParseRaw(uri);
    const std::wstring name = FileNameOf(parsed.get());
    // Points into `name`, which must stay unchanged while it is used. It includes the dot, as in
    // ".mp3", and is an empty string when there is no extension.
    const wchar_t* const extension = PathFindExtensionW(name.c_str());
    properties.SetString(Key::OriginalURI, uri);
    properties.SetString(Key::FileName, name);
    if (!IsEmpty(extension)) properties.SetString(Key::FileExtension, extension);
    if (parsed && parsed->IsFile()) FillParentKeys(properties, parsed->GetLocalPath());
    return S_OK;
}

HRESULT FillTitleOrFileName(IKVCFMetaData* metaData, const wchar_t* childId, const wchar_t* uri) {
    CPropertyHelper properties;
    RETURN_IF_FAILED(properties.AttachToProperties(metaData));
    // Each step runs only while the text is still empty. With no title or file name, a child id of
    // "7" wins over the URI.
    std::wstring text = properties.GetString(Key::Title);
    if (text.empty()) text = properties.GetString(Key::FileName);
    if (text.empty()) text = NullToEmpty(childId);
    if (text.empty()) text = GetUriFileName(uri);
    properties.SetString(Key::TitleOrFileName, text);
    return S_OK;
}

}  // namespace kvds
