/*
 * Measures what storing in the index costs, and how much slower finding, selecting and grouping
 * become when it grows from 1,000 to 100,000 made-up tracks. Collection writes the tracks through
 * the store client and reads them back by URI, by query and through virtual directories. Tracks
 * are numbered from 0 without gaps, and their names and URIs are computed from the number, so a
 * probe can ask for one without keeping a list. MeasureIndexStore probes the small collection,
 * grows it and probes again. Collection's destructor asks the store to remove the tracks.
 */
#include <span>

#include "Bench.h"
#include "foundation/AccessorNames.h"
#include "foundation/indexing/IndexStoreClient.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "foundation/text/Text.h"

namespace kvds::bench {
namespace {

using Keys = std::initializer_list<BSTR>;

// Both collection sizes are multiples of this, so each album is full. Otherwise the last album
// would hold fewer tracks, and the counts that the probes require would not match.
constexpr int TracksPerAlbum = 10;
constexpr int SmallCollection = 1'000;
constexpr int LargeCollection = 100'000;
// Neither collection size may be below this: the step size_ / Probes would be 0, and each probe
// would ask for track 0.
constexpr int Probes = 1'000;
constexpr double Microseconds = 1e6;
constexpr wchar_t MusicClass[] = L"object.item.audioItem.musicTrack";
/// Keeps the made-up tracks apart from the music that other benchmarks stored in the same index.
constexpr wchar_t MadeUpGenre[] = L"Made-up";

/// Scattered, as the names of a real collection are in the order of scanning.
std::wstring MadeUpName(const wchar_t* kind, unsigned number) {
    // The product wraps at 32 bits, and as the factor is odd, different numbers still give
    // different names. Track 1 becomes "9E3779B1 Track" and track 2 "3C6EF362 Track".
    return Format(L"%08X %s", number * 2654435761u, kind);
}

std::wstring AlbumOf(int track) {
    return MadeUpName(L"Album", track / TracksPerAlbum);
}

std::wstring UriOf(int track) {
    return Format(L"file:///X:/Made-up/%d/%d.mp3", track / TracksPerAlbum, track);
}

/// A collection of made-up tracks, each with about as much metadata as a real one.
class Collection {
public:
    Collection() { ThrowIfFailed(CreateIndexStoreClient(store_.GetAddressOf())); }
    ~Collection() { store_->RemoveObject(Bstr(L"file:///X:/Made-up").Get(), 1, nullptr); }

    // Only adds, going on from size_, so tracks already stored are not stored again. For a size
    // already reached it does nothing.
    void GrowTo(int size) {
        for (; size_ < size; ++size_) {
            ThrowIfFailed(store_->StoreMetaData(Describe(size_).Get(), ObjectKindItem, nullptr));
        }
    }

    void LookUpTracks() const {
        for (int i = 0; i < Probes; ++i) {
            ComPtr<IKVCFMetaData> metaData;
            // The step spreads the probes over the whole collection: it is 1 for 1,000 tracks, and
            // 100 for 100,000, which gives tracks 0, 100 and so on up to 99,900.
            ThrowIfFailed(store_->GetObject(Bstr(UriOf(i * (size_ / Probes))).Get(), &metaData, nullptr, nullptr));
        }
    }

    /// The query behind a group's folder: one album among all the music, sorted.
    void SelectAlbums() const {
        const ComPtr<IUnknown> music = AllTheMusic();
        for (int i = 0; i < Probes; ++i) {
            // With 1,000 tracks, each of the 100 albums is asked for ten times; with 100,000,
            // every tenth of the 10,000 albums is asked for once.
            const auto album = Where(Key::Album, AlbumOf(i * (size_ / Probes)), music.Get());
            long count = 0;
            KVCFQueryRecord* records = nullptr;
            ThrowIfFailed(
                TryQuery<IKVCFQuery>(album.Get())->GetSortedIds(sortKeys_.Get(), VARIANT_TRUE, -1, &count, &records));
            // The strings of each record and the array itself are freed here, before the check of
            // the count, which may throw.
            for (const KVCFQueryRecord& record : std::span(records, count)) {
                SysFreeString(record.uri);
                SysFreeString(record.displayName);
            }
            CoTaskMemFree(records);
            Require(count == TracksPerAlbum);
        }
    }

    /// All the music by album, with the list built.
    ComPtr<IKVDSDirectory> GroupByAlbum() const {
        const auto factory = Create<IKVDSVirtualDirectoryFactory>(CLSID_KVDSVirtualDirectoryFactory);
        ComPtr<IKVDSDirectoryCategorizer> categorizer;
        ComPtr<IKVDSDirectory> albums;
        ThrowIfFailed(factory->CreateCategorizer(Key::Album, nullptr, &categorizer));
        ThrowIfFailed(categorizer->SetSortKeys(sortKeys_.Get(), VARIANT_TRUE));
        const ComPtr<IUnknown> music = AllTheMusic();
        ThrowIfFailed(factory->CreateCategorizedDirectory(categorizer.Get(), music.Get(), &albums));
        // Listing here makes the building of the groups part of the timed work, and the count
        // shows that no album is missing or split.
        Require(std::ssize(ChildIdsOf(albums.Get())) == size_ / TracksPerAlbum);
        return albums;
    }

    void OpenAlbums(IKVDSDirectory* albums) const {
        for (int i = 0; i < Probes; ++i) {
            const auto album = Open<IKVDSDirectory>(albums, Bstr(AlbumOf(i * (size_ / Probes))), Accessor::Directory);
            Require(ChildIdsOf(album.Get()).size() == TracksPerAlbum);
        }
    }

private:
    static ComPtr<IKVCFStringList> ByTrackNumber() {
        const auto builder = Create<IKVCFStringListBuilder>(CLSID_KVCFStringList);
        ThrowIfFailed(builder->Add(Key::TrackNumber));
        return TryQuery<IKVCFStringList>(builder.Get());
    }

    ComPtr<IKVCFMetaData> Describe(int track) const {
        ComPtr<IKVCFMetaData> metaData;
        ThrowIfFailed(factory_->CreateMetaData(&metaData));
        CPropertyHelper main;
        ThrowIfFailed(main.AttachToProperties(metaData.Get()));
        main.SetString(Key::OriginalURI, UriOf(track));
        main.SetString(Key::UPnPMediaClass, MusicClass);
        // Runs from 0 to 9 within an album: track 37 has number 7 in album 3.
        main.SetLong(Key::TrackNumber, track % TracksPerAlbum);
        for (const BSTR key : Keys{Key::Title, Key::TitleOrFileName, Key::FileName}) {
            main.SetString(key, MadeUpName(L"Track", track));
        }
        for (const BSTR key : Keys{Key::Album, Key::Creator, Key::ParentURI, Key::ParentFolderName}) {
            main.SetString(key, AlbumOf(track));
        }
        main.SetString(Key::Genre, MadeUpGenre);
        for (const BSTR key : Keys{Key::MimeType, Key::FileExtension, Key::ContainerFormat, Key::NumberOfAudioStreams,
                                   Key::NumberOfVideoStreams, Key::BitRate}) {
            main.SetString(key, L"the same for all");
        }
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        for (const BSTR key : Keys{Key::ModificationTime, Key::FirstIndexedTime, Key::LastIndexedTime}) {
            main.SetDateTime(key, now);
        }
        return metaData;
    }

    // Conditions nest through their scope: the genre has none, the class applies within the genre,
    // and SelectAlbums puts an album within both.
    ComPtr<IUnknown> AllTheMusic() const {
        return Where(Key::UPnPMediaClass, MusicClass, Where(Key::Genre, MadeUpGenre, nullptr).Get());
    }

    ComPtr<IUnknown> Where(BSTR key, const std::wstring& text, IUnknown* scope) const {
        ComPtr<IUnknown> condition;
        const auto value = CPropertyValueFactory(values_.Get()).CreateString(text.c_str());
        ThrowIfFailed(store_->CreateCondition(key, Bstr(L"=").Get(), value.Get(), scope, &condition));
        return condition;
    }

    const ComPtr<IKVCFMetaDataFactory> factory_ = Create<IKVCFMetaDataFactory>(CLSID_KVCFMetaDataFactory);
    const ComPtr<IKVCFPropertyValueFactory> values_ = [] {
        ComPtr<IKVCFPropertyValueFactory> values;
        ThrowIfFailed(GetPropertyValueFactory(&values));
        return values;
    }();
    const ComPtr<IKVCFStringList> sortKeys_ = ByTrackNumber();
    ComPtr<CIndexStoreClient> store_;
    int size_ = 0;
};

}  // namespace

void MeasureIndexStore(const Setting&) {
    Collection collection;
    // Groups the albums anew at each call, so that the directory fits the collection's present
    // size, and does so before the timed rounds that open them.
    const auto probe = [&] {
        const auto albums = collection.GroupByAlbum();
        return BestSeconds(5, {[&] { collection.LookUpTracks(); }, [&] { collection.SelectAlbums(); },
                               [&] { collection.OpenAlbums(albums.Get()); }, [&] { collection.GroupByAlbum(); }});
    };
    collection.GrowTo(SmallCollection);
    const auto small = probe();
    // One round only: a second would find the size reached, do nothing and win as the shortest
    // time.
    const double storing = BestSeconds(1, {[&] { collection.GrowTo(LargeCollection); }})[0];
    const auto large = probe();

    // Divides by 99,000, as the first 1,000 objects were stored before the clock started.
    Report("storing an object, microseconds", storing * Microseconds / (LargeCollection - SmallCollection));
    Report("looking one up among 100,000, microseconds", large[0] * Microseconds / Probes);
    Report("looking one up among 100,000 / among 1,000", large[0] / small[0], AtMost(3));
    Report("selecting an album among 100,000 objects, microseconds", large[1] * Microseconds / Probes);
    Report("selecting an album among 100,000 objects / among 1,000", large[1] / small[1], AtMost(3));
    Report("grouping 100,000 objects into 10,000 albums, seconds", large[3]);
    Report("opening and listing one of those groups, microseconds", large[2] * Microseconds / Probes);
    Report("opening a group among 100,000 objects / among 1,000", large[2] / small[2], AtMost(3));
}

}  // namespace kvds::bench
