#include "playlists/PlaylistManager.h"

#include <shlwapi.h>

#include "access/Accessors.h"
#include "foundation/text/Text.h"
#include "foundation/uri/UrlEscaping.h"
#include "playlists/AsxReader.h"
#include "playlists/M3uReader.h"
#include "playlists/M3uWriter.h"
#include "playlists/PlsReader.h"
#include "playlists/SlideshowReader.h"
#include "playlists/WplReader.h"

namespace kvds {
namespace {

template <class Reader>
HRESULT ReadWith(const PlaylistSource& source, IKVDSPlaylist* playlist) {
    return source.stream ? Reader(source).Read(playlist) : E_POINTER;
}

constexpr struct {
    const wchar_t* name;
    HRESULT (*read)(const PlaylistSource&, IKVDSPlaylist*);
} Formats[] = {
    {L"M3U", ReadWith<CM3uReader>}, {L"PLS", ReadWith<CPlsReader>}, {L"KVPS", ReadWith<CSlideshowReader>},
    {L"WPL", ReadWith<CWplReader>}, {L"ASX", ReadWith<CAsxReader>},
};

HRESULT ReadFormat(std::wstring_view format, const PlaylistSource& source, IKVDSPlaylist* playlist) {
    for (const auto& [name, read] : Formats) {
        if (EqualsIgnoreCase(name, format)) return read(source, playlist);
    }
    return E_NOTIMPL;
}

/// Without its dot; empty when the last segment has none.
std::wstring ExtensionOf(const CUri& uri) {
    const std::wstring name = UnescapeUrl(uri.GetSegment(uri.GetSegmentCount() - 1));
    const std::size_t dot = name.rfind(L'.');
    return dot != name.npos ? name.substr(dot + 1) : L"";
}

HRESULT FillItemFromObjectMetaData(BSTR uri, IKVDSPlaylistItem* item) {
    ComPtr<IKVDSGetObjectMetaData> accessor;
    ComPtr<IKVCFMetaData> metaData;
    RETURN_IF_FAILED(GetAccessorByUri(uri, Accessor::GetObjectMetaData, IID_PPV_ARGS(&accessor)));
    RETURN_IF_FAILED(accessor->GetObjectMetaData(ExtractIfNotStored, &metaData));
    if (!metaData) return E_POINTER;

    CPropertyHelper source;
    CPropertyHelper target;
    RETURN_IF_FAILED(source.AttachToProperties(metaData.Get()));
    RETURN_IF_FAILED(target.AttachToProperties(item));
    RETURN_IF_FAILED(source.GetContainer()->CopyTo(target.GetContainer()));
    if (!target.GetString(Key::Title).empty()) return S_OK;

    const CUriHolder parsed = CreateUri(uri);
    const wchar_t* const fileName =
        parsed && parsed->IsFile() ? PathFindFileNameW(parsed->GetLocalPath().c_str()) : L"";
    if (!IsEmpty(fileName)) target.SetString(Key::Title, fileName);
    return S_OK;
}

}  // namespace

template <class Class, class Interface>
HRESULT KVDSPlaylistManager::CreateWithProperties(Interface** object) const {
    RETURN_IF_FAILED(ClearOut(object));
    ComPtr<IKVCFPropertyContainerFactory> factory;
    ComPtr<IKVCFPropertyContainer> properties;
    RETURN_IF_FAILED(containerFactories_.CreateInstance(IID_PPV_ARGS(&factory)));
    RETURN_IF_FAILED(factory->CreateContainer(&properties));
    return CreateObject<Class>(object, properties.Get());
}

STDMETHODIMP KVDSPlaylistManager::CreatePlaylist(IKVDSPlaylist** playlist) {
    return CreateWithProperties<CPlaylist>(playlist);
}

STDMETHODIMP KVDSPlaylistManager::CreatePlaylistItem(IKVDSPlaylistItem** item) {
    return CreateWithProperties<CPlaylistItem>(item);
}

STDMETHODIMP KVDSPlaylistManager::CreatePlaylistItemFromUri(BSTR uri, IKVDSPlaylistItem** item) try {
    RETURN_IF_FAILED(ClearOut(item));
    ComPtr<IKVDSPlaylistItem> created;
    RETURN_IF_FAILED(CreatePlaylistItem(&created));
    // Callers count on an item, if only an empty one, for an object that cannot be reached.
    FillItemFromObjectMetaData(uri, created.Get());
    return SetOut(item, created);
}
CATCH_RETURN()

STDMETHODIMP KVDSPlaylistManager::LoadPlaylist(BSTR uri, BSTR format, IStream* stream, IKVDSPlaylist** playlist) try {
    RETURN_IF_FAILED(ClearOut(playlist));
    std::wstring formatName = NullToEmpty(format);
    if (!format) {
        const CUriHolder parsed = CreateUri(uri);
        if (!parsed) return E_INVALIDARG;
        formatName = ExtensionOf(*parsed);
    }
    if (formatName.empty()) return S_OK;

    ComPtr<IKVDSPlaylist> loaded;
    RETURN_IF_FAILED(CreatePlaylist(&loaded));
    RETURN_IF_FAILED(ReadFormat(formatName, {this, NullToEmpty(uri), stream}, loaded.Get()));
    return SetOut(playlist, loaded);
}
CATCH_RETURN()

/// The extension overrules the format that the caller names, so that a file never belies its name.
STDMETHODIMP KVDSPlaylistManager::SavePlaylist(BSTR uri, BSTR /*format*/, IKVDSPlaylist* playlist) try {
    if (!playlist) return E_POINTER;
    if (!uri) return E_INVALIDARG;
    return EqualsIgnoreCase(PathFindExtensionW(uri), L".M3U") ? CM3uWriter().Write(uri, playlist) : E_NOTIMPL;
}
CATCH_RETURN()

}  // namespace kvds
