/*
 * Loads a playlist from its stream, collects the kinds of its items as bits and writes the class
 * that the mixture maps to, and the title, into the container section. Control runs from
 * ExtractFromStream through Load to FindPlaylistClass, which takes the items one by one and goes
 * down to AskFileForClass for a file whose class the playlist does not give. Load has to come
 * first, because it creates the key list that AskFileForClass uses. The flag isAskingFile_ joins
 * the two ends: it is set while a file is asked, and a playlist that reaches this same object
 * meanwhile is turned away.
 */
#include "metadata/readers/PlaylistClassReader.h"

#include "foundation/AccessorNames.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/com/Variant.h"
#include "foundation/properties/KeyLists.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"
#include "metadata/mime/MediaClasses.h"
#include "metadata/mime/MimeTypeRegistry.h"

namespace kvds {
namespace {

/// The kinds of item, as bits.
enum Kind : unsigned { Audio = 0x1, Video = 0x2, Image = 0x4, Other = 0x8 };

// Compares prefixes, so a class derived from one of the three counts as that kind. An empty class,
// which FindItemClass leaves for an item of unknown class, gives Other.
Kind KindOf(const std::wstring& itemClass) {
    if (StartsWithIgnoreCase(itemClass, MediaClass::Audio)) return Audio;
    if (StartsWithIgnoreCase(itemClass, MediaClass::Video)) return Video;
    if (StartsWithIgnoreCase(itemClass, MediaClass::Image)) return Image;
    return Other;
}

/// NULL for a mixture that has no class of its own.
const wchar_t* ClassForKinds(unsigned kinds) {
    // Audio and image items together make 0x1 | 0x4 = 0x5, a slideshow. Audio with video makes
    // 0x3, which has no case, and neither has a mixture with Other in it.
    switch (kinds) {
    case Audio: return MediaClass::AudioPlaylist;
    case Video: return MediaClass::VideoPlaylist;
    case Image: return MediaClass::ImagePlaylist;
    case Audio | Image: return MediaClass::Slideshow;
    default: return nullptr;
    }
}

bool IsPlaylistType(const std::wstring& mimeType) {
    return CMimeTypeRegistry::Instance().GetClassesForMimeType(mimeType).Contains(MediaClass::Playlist);
}

}  // namespace

HRESULT CPlaylistClassMetaDataFactory::ExtractFromStream(const CMetaDataKeys*, IStream* stream,
                                                         CMediaMetaData& target) {
    CMetaDataSection container;
    RETURN_IF_FAILED(target.GetContainerSection(container));
    if (!IsPlaylistType(container.GetString(Key::MimeType))) return E_FAIL;
    // A playlist in a playlist is of no kind whatever it lists, so it is not opened, and no circle is ever followed.
    if (isAskingFile_) return E_FAIL;

    ComPtr<IKVDSPlaylist> playlist;
    const wchar_t* playlistClass = nullptr;
    CPropertyHelper properties;
    // What can fail is done before the first SetString, which keeps the target untouched on
    // failure.
    RETURN_IF_FAILED(Load(stream, &playlist));
    RETURN_IF_FAILED(FindPlaylistClass(playlist.Get(), playlistClass));
    RETURN_IF_FAILED(properties.AttachToProperties(playlist.Get()));

    // The class is NULL for a playlist without items too, and that also becomes the plain playlist
    // class.
    container.SetString(Key::UPnPMediaClass, playlistClass ? playlistClass : MediaClass::Playlist);
    // An empty title is not written, so it does not replace one that the container already has.
    if (const std::wstring title = properties.GetString(Key::Title); !title.empty()) {
        container.SetString(Key::Title, title);
    }
    return S_OK;
}

HRESULT CPlaylistClassMetaDataFactory::Load(IStream* stream, IKVDSPlaylist** playlist) {
    STATSTG status{};
    RETURN_IF_FAILED(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    // STATFLAG_DEFAULT makes Stat return the name as well, in task memory that the caller has to
    // free. The name must form a URI, since the manager is given one along with the stream.
    RETURN_IF_FAILED(stream->Stat(&status, STATFLAG_DEFAULT));
    const CoTaskMemPtr<wchar_t> name(status.pwcsName);
    const CUriHolder uri = CreateUri(name.get());
    if (!uri) return E_FAIL;

    ComPtr<IKVDSPlaylistManager> manager;
    if (manager_.IsEmpty()) RETURN_IF_FAILED(CreateHelpers());
    RETURN_IF_FAILED(manager_.CopyTo(&manager));
    RETURN_IF_FAILED(manager->LoadPlaylist(Bstr(uri->GetText()).Get(), nullptr, stream, playlist));
    // A load that succeeds without handing out a playlist becomes a failure here, so the caller
    // can use the pointer unchecked.
    return *playlist ? S_OK : E_POINTER;
}

/// Stops, with NULL, at the first item that spoils the mixture.
HRESULT CPlaylistClassMetaDataFactory::FindPlaylistClass(IKVDSPlaylist* playlist, const wchar_t*& playlistClass) {
    // Not kept with the other helpers: through a provider, the factory owns this reader.
    ComPtr<IKVDSUriAccessFactory> factory;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSUriAccessFactory, IID_PPV_ARGS(&factory)));

    long count = 0;
    RETURN_IF_FAILED(playlist->GetItemCount(&count));
    unsigned kinds = 0;
    for (long i = 0; i < count; ++i) {
        ComPtr<IKVDSPlaylistItem> item;
        std::wstring itemClass;
        RETURN_IF_FAILED(playlist->GetItem(i, &item));
        RETURN_IF_FAILED(FindItemClass(factory.Get(), item.Get(), itemClass));
        kinds |= KindOf(itemClass);
        playlistClass = ClassForKinds(kinds);
        // Bits are only ever added, and no mixture without a class gets one by a further kind.
        // Stopping here therefore gives the same result and spares asking the remaining files.
        if (!playlistClass) break;
    }
    return S_OK;
}

/// Only files are asked; any other item has the class that the playlist gives it, or none.
HRESULT CPlaylistClassMetaDataFactory::FindItemClass(IKVDSUriAccessFactory* factory, IKVDSPlaylistItem* item,
                                                     std::wstring& itemClass) {
    CPropertyHelper properties;
    RETURN_IF_FAILED(properties.AttachToProperties(item));
    // A class given by the playlist wins, and the file is then not opened.
    if (properties.Has(Key::UPnPMediaClass)) {
        itemClass = properties.GetString(Key::UPnPMediaClass);
        return S_OK;
    }

    const CUriHolder uri = CreateUri(properties.GetString(Key::OriginalURI).c_str());
    // Succeeds with an empty class, so one web address without a class turns the whole playlist
    // into a plain one.
    if (!uri || !uri->IsFile()) return S_OK;
    // AskFileForClass turns exceptions into a result, so the flag is cleared again after a throw
    // too. Were it left set, this object would refuse every later playlist.
    isAskingFile_ = true;
    const HRESULT result = AskFileForClass(factory, uri->GetLocalPath(), itemClass);
    isAskingFile_ = false;
    return result;
}

HRESULT CPlaylistClassMetaDataFactory::AskFileForClass(IKVDSUriAccessFactory* factory, const std::wstring& path,
                                                       std::wstring& fileClass) try {
    Variant answer;
    ComPtr<IKVDSGetObjectMetaData2> accessor;
    RETURN_IF_FAILED(factory->GetAccessor(Bstr(path).Get(), Accessor::GetObjectMetaData, answer.Put()));
    RETURN_IF_FAILED(QueryInterfaceFromVariant(answer, IID_PPV_ARGS(&accessor)));

    ComPtr<IKVCFStringList> keys;
    ComPtr<IKVCFMetaData> metaData;
    CPropertyHelper properties;
    RETURN_IF_FAILED(classKeyOnly_.CopyTo(&keys));
    RETURN_IF_FAILED(accessor->GetObjectMetaData2(ExtractIfNotStored, keys.Get(), &metaData));
    RETURN_IF_FAILED(properties.AttachToProperties(metaData.Get()));
    fileClass = properties.GetString(Key::UPnPMediaClass);
    return S_OK;
}
CATCH_RETURN()

HRESULT CPlaylistClassMetaDataFactory::CreateHelpers() {
    const std::wstring classKey(Key::UPnPMediaClass.View());
    ComPtr<IKVCFStringList> keys;
    RETURN_IF_FAILED(CreateStringList({&classKey, 1}, &keys));
    RETURN_IF_FAILED(classKeyOnly_.Attach(keys.Get()));

    ComPtr<IKVDSPlaylistManager> manager;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSPlaylistManager, IID_PPV_ARGS(&manager)));
    // Set last, so that a filled manager_ means a filled classKeyOnly_: Load tests only the
    // manager. If creating it fails, the next load makes both again.
    return manager_.Attach(manager.Get());
}

}  // namespace kvds
