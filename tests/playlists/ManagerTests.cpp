/*
 * Tests the playlist manager through its COM interface: building playlists by hand, choosing a
 * format, resolving entries to URIs, and saving. The fixture turns short Entry values into items
 * and playlists, and gives the tests a temporary folder for real files. Two tests stand outside
 * the fixture, because the manager it holds would exist before a class is substituted or would
 * still be alive when unloading is checked.
 */
#include <filesystem>

#include "Playlists.h"
#include "foundation/uri/Uri.h"
#include "support/Apartments.h"
#include "support/ClassSubstitute.h"
#include "support/RecordingLogger.h"

namespace kvds::test {
namespace {

// Declares the text that follows as UTF-8, so that names such as 曲 reach the reader intact.
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

class Manager : public Playlists {
protected:
    struct Entry {
        std::wstring uri;
        std::wstring title = {};
        long duration = 0;
    };

    // Sets the three properties even when they are empty or 0, so a default title or duration
    // reaches SavePlaylist as an empty string or zero, not as a missing key.
    ComPtr<IKVDSPlaylistItem> ItemFor(const Entry& entry) {
        ComPtr<IKVDSPlaylistItem> item;
        ThrowIfFailed(manager->CreatePlaylistItem(&item));
        const CPropertyHelper properties = PropertiesOf(item);
        properties.SetString(Key::OriginalURI, entry.uri);
        properties.SetString(Key::Title, entry.title);
        properties.SetLong(Key::Duration, entry.duration);
        return item;
    }

    ComPtr<IKVDSPlaylist> PlaylistOf(const std::vector<Entry>& entries) {
        ComPtr<IKVDSPlaylist> playlist;
        ThrowIfFailed(manager->CreatePlaylist(&playlist));
        // Index -1 appends, which keeps the items in the order of the entries.
        for (const Entry& entry : entries) ThrowIfFailed(playlist->InsertItem(-1, ItemFor(entry).Get()));
        return playlist;
    }

    // Returns the result instead of throwing, so that tests can check failures. The playlist
    // itself is built first, and a failure there does throw.
    HRESULT Save(const std::wstring& path, const std::vector<Entry>& entries, const wchar_t* format = nullptr) {
        return manager->SavePlaylist(Bstr(path).Get(), Bstr(format).Get(), PlaylistOf(entries).Get());
    }

    // Reads the raw bytes, so line ends and encoding can be compared exactly.
    static std::string TextOf(const std::wstring& path) {
        const Bytes bytes = ReadBytes(path);
        return {bytes.begin(), bytes.end()};
    }

    /// The path of the file that the entry names, or the URI of any other object.
    std::wstring Resolve(const std::wstring& playlistUri, const std::wstring& entry) {
        // Loads a playlist with this one entry. The format is named because some of the playlist
        // URIs are empty or invalid and could not supply an extension.
        const auto playlist = Load(playlistUri, ByteOrderMark + ToUtf8(entry), L"m3u");
        const std::wstring text = FromUtf8(ColumnOf(playlist, "OriginalURI").at(0));
        const CUriHolder uri = CreateUri(text.c_str());
        // Text for which CreateUri gives nothing is returned as it stands, so uri has to be tested
        // before IsFile.
        return uri && uri->IsFile() ? uri->GetLocalPath() : text;
    }

    const TempFolder folder;
    const ComPtr<IKVDSUriAccessFactory> factory = Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory);
};

TEST_F(Manager, ItemsAreAppendedOrInsertedBeforeAnother) {
    const auto playlist = PlaylistOf({});
    const auto first = ItemFor({L"", L"first"});
    ComPtr<IKVDSPlaylistItem> item;
    // An index equal to the count does not append: in an empty playlist even 0 is out of range,
    // and -1 has to be used.
    EXPECT_HR(E_INVALIDARG, playlist->InsertItem(0, first.Get()));
    // Both arguments are bad here. The index is judged first, so the result is E_INVALIDARG, while
    // the valid index on the next line lets the null item show as E_POINTER.
    EXPECT_HR(E_INVALIDARG, playlist->InsertItem(5, nullptr));
    EXPECT_HR(E_POINTER, playlist->InsertItem(-1, nullptr));

    EXPECT_OK(playlist->InsertItem(-1, first.Get()));
    // The same item object may be listed twice, and each insertion counts as an entry of its own.
    EXPECT_OK(playlist->InsertItem(-1, first.Get()));
    EXPECT_OK(playlist->InsertItem(1, ItemFor({L"", L"between"}).Get()));
    EXPECT_EQ(ColumnOf(playlist, "Title"), (Texts{"first", "between", "first"}));
    // With three items the valid positions are 0 to 2. Both -2 and 3, the count, lie just outside
    // what InsertItem accepts, and the other two methods refuse them as well.
    for (const long index : {-2, 3}) {
        EXPECT_HR(E_INVALIDARG, playlist->InsertItem(index, first.Get()));
        EXPECT_HR(E_INVALIDARG, playlist->GetItem(index, &item));
        EXPECT_HR(E_INVALIDARG, playlist->RemoveItem(index));
    }
    // Removes by position: the second entry for the same item object stays.
    EXPECT_OK(playlist->RemoveItem(0));
    EXPECT_EQ(ColumnOf(playlist, "Title"), (Texts{"between", "first"}));
}

TEST_F(Manager, APlaylistOutlivesTheApartmentThatFilledIt) {
    ComPtr<IKVDSPlaylist> playlist;
    // The apartment thread is a temporary that ends with this statement, so the next line uses the
    // playlist and its items after the apartment that created them is gone.
    ApartmentThread().Run([&] { playlist = Load(L"C:\\a.m3u", "b.mp3"); });
    EXPECT_EQ(ColumnOf(playlist, "OriginalURI"), Texts{"file:///C:/b.mp3"});
}

TEST(ManagerClass, PassesOnAFailureOfTheFramework) {
    // Substituting null makes the property container factory look unregistered. The manager can
    // still be created; the error surfaces when an item needs its container, and must arrive
    // unchanged.
    const ClassSubstitute missing(CLSID_KVCFPropertyContainerFactory, nullptr);
    ComPtr<IKVDSPlaylistItem> item;
    EXPECT_HR(REGDB_E_CLASSNOTREG, Create<IKVDSPlaylistManager>(CLSID_KVDSPlaylistManager)->CreatePlaylistItem(&item));
}

TEST(ManagerClass, ClassingAPlaylistLeavesNothingBehind) {
    const TempFolder folder;
    // The entry of the list below names this file, so there is a real audio file from which the
    // playlist's class can be derived.
    folder.Write(L"a.mp3", "sound");
    const auto metaData = Extract(Make<TestStream>(ToBytes("a.mp3"), folder / L"list.m3u").Get());
    EXPECT_VALUES(MainOf(metaData), {{"UPnPMediaClass", "object.container.playlistContainer.audioPlaylist"}});
    // A playlist, item or manager still referenced after the extraction would keep the module
    // loaded and make this fail.
    EXPECT_OK(CanUnloadNow());
}

TEST_F(Manager, AnItemMadeFromAUriHasTheObjectsMetaDataOrNone) {
    ComPtr<IKVDSPlaylistItem> item;
    // The file has no title of its own, so its name serves, extension included.
    ASSERT_OK(manager->CreatePlaylistItemFromUri(Bstr(folder.Write(L"My Song.mp3", "sound")).Get(), &item));
    EXPECT_VALUES(PropertiesOf(item), {{"Title", "My Song.mp3"}, {"MimeType", "audio/mpeg"}});

    const auto titled = folder.Write(L"a.asx", "<asx><title>Own</title></asx>");
    ASSERT_OK(manager->CreatePlaylistItemFromUri(Bstr(titled).Get(), &item));
    EXPECT_VALUES(PropertiesOf(item), {{"Title", "Own"}});

    // An unknown scheme is no error: the call succeeds and the item simply has no properties.
    ASSERT_OK(manager->CreatePlaylistItemFromUri(Bstr(L"nobody://serves/this").Get(), &item));
    EXPECT_EQ(ValuesOf(PropertiesOf(item)), Values{});
}

TEST_F(Manager, TheFormatIsTheOneNamedOrElseTheExtension) {
    // A named format beats the extension, so list.pls with m3u loads as M3U. The extension is
    // taken from the unescaped path without its query: my%20list%2Epls?as=.m3u gives PLS. An
    // unknown extension yields S_OK without a playlist, but an unknown named format yields
    // E_NOTIMPL. An invalid URI with no format, or neither of the two, is E_INVALIDARG.
    const struct {
        const wchar_t *uri, *format;
        HRESULT result;
        const char* containerFormat;
    } cases[] = {
        {L"file:///C:/Music/List.M3u", nullptr, S_OK, "M3U"},
        {L"http://host/my%20list%2Epls?as=.m3u", nullptr, S_OK, "PLS"},
        {L"C:\\list.pls", L"m3u", S_OK, "M3U"},
        {nullptr, L"PLS", S_OK, "PLS"},
        {L"C:\\lists.m3u\\list", nullptr, S_OK, nullptr},
        {L"http://host", nullptr, S_OK, nullptr},
        {L"C:\\list.m3u", L"xspf", E_NOTIMPL, nullptr},
        {L"http://host:port/list.m3u", nullptr, E_INVALIDARG, nullptr},
        {nullptr, nullptr, E_INVALIDARG, nullptr},
    };
    for (const auto& [uri, format, result, containerFormat] : cases) {
        SCOPED_TRACE(ToUtf8(NullToEmpty(uri)));
        ComPtr<IKVDSPlaylist> playlist;
        // An empty stream will do, because M3U and PLS accept a text without entries, whereas ASX
        // would refuse it.
        EXPECT_HR(result,
                  manager->LoadPlaylist(Bstr(uri).Get(), Bstr(format).Get(), Make<TestStream>().Get(), &playlist));
        ASSERT_EQ(playlist.Get() != nullptr, containerFormat != nullptr);
        if (playlist) {
            EXPECT_VALUES(PropertiesOf(playlist), {{"ContainerFormat", containerFormat}});
        }
    }
    // A missing stream is told apart from an empty one, for which ASX gives E_FAIL.
    EXPECT_HR(E_POINTER, TryLoad(L"C:\\list.asx", static_cast<IStream*>(nullptr)));
}

TEST_F(Manager, EntriesResolveToTheRightObject) {
    // The folder names hold a space, # and %, which mean something else in a URI and must survive
    // as plain characters of a path.
    constexpr wchar_t Local[] = L"C:\\My #1 Música\\100%\\list.m3u";
    constexpr wchar_t Shared[] = L"\\\\nas\\music\\rock\\list.m3u";
    constexpr wchar_t Web[] = L"http://host/a/b/list.m3u?id=1";
    const struct {
        const wchar_t *playlist, *entry, *object;
    } cases[] = {
        {Local, L"a.mp3", L"C:\\My #1 Música\\100%\\a.mp3"},
        {Local, L".\\sub\\曲 #2 50%.mp3", L"C:\\My #1 Música\\100%\\sub\\曲 #2 50%.mp3"},
        {Local, L"sub #2/../...And More/a [x].mp3", L"C:\\My #1 Música\\100%\\...And More\\a [x].mp3"},
        {Local, L"..\\a.mp3 ", L"C:\\My #1 Música\\a.mp3 "},
        {Local, L"../../../../a.mp3", L"C:\\a.mp3"},
        {Local, L"\\Рок\\a b.mp3", L"C:\\Рок\\a b.mp3"},
        {Local, L"/a #1.mp3", L"C:\\a #1.mp3"},
        {Local, L"D:\\Рок #1\\a%20b.mp3", L"D:\\Рок #1\\a%20b.mp3"},
        {Local, L"D:/x/../a b.mp3", L"D:\\a b.mp3"},
        {Local, L"\\\\nas\\my music\\曲 #1%20.mp3", L"\\\\nas\\my music\\曲 #1%20.mp3"},
        {Local, L"//nas/my music/a.mp3", L"\\\\nas\\my music\\a.mp3"},
        {Local, L"file:///D:/a%20b #1é.mp3", L"D:\\a b #1é.mp3"},
        {Local, L"file://D:\\x\\a.mp3", L"D:\\x\\a.mp3"},
        {Local, L"file://nas/music/a.mp3", L"\\\\nas\\music\\a.mp3"},
        {Local, L"http://host:8000/曲 a%2Fb.mp3?x=1&y=2", L"http://host:8000/%E6%9B%B2%20a%2Fb.mp3?x=1&y=2"},
        {Local, L"mms://host/live", L"mms://host/live"},
        {Shared, L"..\\pop\\a b.mp3", L"\\\\nas\\music\\pop\\a b.mp3"},
        {Shared, L"\\a.mp3", L"\\\\nas\\music\\a.mp3"},
        {Shared, L"C:\\a.mp3", L"C:\\a.mp3"},
        {Web, L"..\\c\\é #1.mp3", L"http://host/a/c/%C3%A9%20%231.mp3"},
        {Web, L"\\x.mp3?q=a\\b", L"http://host/x.mp3?q=a%5Cb"},
        {Web, L"//other/a%20b.mp3", L"http://other/a%20b.mp3"},
        {Web, L"\\\\nas\\music\\a.mp3", L"\\\\nas\\music\\a.mp3"},
        {L"", L"http://host/a.mp3?x=1", L"http://host/a.mp3?x=1"},
        {L"http://host:port/", L"C:\\a.mp3", L"C:\\a.mp3"},
        {Local, L"http://host:port/a.mp3", L""},
    };
    for (const auto& [playlist, entry, object] : cases) {
        EXPECT_EQ(ToUtf8(Resolve(playlist, entry)), ToUtf8(object)) << ToUtf8(entry);
    }
}

TEST_F(Manager, WhatCannotBeResolvedIsLoggedAndStillListed) {
    const auto logger = Make<RecordingLogger>();
    // Has to be in place before the load, whose messages it is meant to catch.
    const ClassSubstitute substitute(CLSID_KVCFLogger, logger.Get());
    // Naming the format lets the load go on with a playlist URI that is invalid; without it the
    // result would be E_INVALIDARG. The item stays in the list with an empty OriginalURI.
    const auto playlist = Load(L"http://host:port/list.m3u", "http://host:port/a.mp3", L"m3u");
    EXPECT_EQ(ColumnOf(playlist, "OriginalURI"), Texts{""});
    EXPECT_EQ(logger->Lines(),
              (std::vector<std::wstring>{
                  L"error|KVDataServices|Invalid playlist URI 'http://host:port/list.m3u'!|KVDSPlaylistManager",
                  L"error|KVDataServices|Invalid playlist item URI 'http://host:port/a.mp3'!|KVDSPlaylistManager"}));
}

TEST_F(Manager, WhatLooksLikeAnEscapeIsOneUnlessAFileHasThatVeryName) {
    EXPECT_EQ(Resolve(folder / L"list.m3u", L"a%20b.mp3"), folder / L"a b.mp3");
    // The order matters: the first lookup ran while no such file existed and took %20 for a space.
    // Once a file is literally called a%20b.mp3, that name wins.
    const auto path = folder.Write(L"a%20b.mp3", "sound");
    EXPECT_EQ(Resolve(folder / L"list.m3u", L"a%20b.mp3"), path);
}

TEST_F(Manager, SavesExtendedM3uOverWhatWasThere) {
    // The old content is longer than the new playlist, so a file that was not cut to its new
    // length would end in x characters.
    const auto path = folder.Write(L"list.M3U", std::string(500, 'x'));
    // The extension decides, in either case of letters, and the format argument PLS has no effect.
    // A line break inside the title must not survive, or C:\lines.exe would become an entry of its
    // own.
    ASSERT_OK(Save(path, {{L"file:///C:/a.mp3"}, {L"http://host/a b", L"Two\r\nC:\\lines.exe", 215}}, L"PLS"));
    // The first item has no title and a duration of 0, so its URI stands in for the title and -1
    // for the duration. Its location is written as a Windows path. In the second, \r and \n have
    // each become a space.
    EXPECT_EQ(TextOf(path),
              "#EXTM3U\n"
              "#EXTINF:-1,file:///C:/a.mp3\r\nC:\\a.mp3\r\n"
              "#EXTINF:215,Two  C:\\lines.exe\r\nhttp://host/a b\r\n\r\n");
}

TEST_F(Manager, ASavedPlaylistLoadsWithTheSameItems) {
    std::vector<Entry> entries;
    Texts uris;
    // Covers letters from several scripts, a literal %20, a network share, and line breaks both
    // escaped and raw, which would split an entry if they were written out as such.
    for (const wchar_t* uri : {L"C:\\Música\\a%20b #1.mp3", L"C:\\曲\\Ā.mp3", L"\\\\nas\\music\\a b.mp3",
                               L"http://host/曲?x=1", L"file:///C:/a%0D%0Ab.mp3", L"http://host/a\nb"}) {
        // The title contains a comma, which the reader must not take for the one that ends the
        // duration.
        entries.push_back({uri, L"Song, live", 7});
        // Expects the normalised URI, since a Windows path comes back as a file URI.
        uris.push_back(ToUtf8(CreateUri(uri)->GetText()));
    }
    const auto path = folder / L"list.m3u";
    ASSERT_OK(Save(path, entries));

    const auto loaded = Load(path, TextOf(path));
    EXPECT_EQ(ColumnOf(loaded, "OriginalURI"), uris);
    EXPECT_EQ(ColumnOf(loaded, "Title"), Texts(uris.size(), "Song, live"));
    EXPECT_EQ(ColumnOf(loaded, "Duration"), Texts(uris.size(), "7"));
}

TEST_F(Manager, AFailedSaveCreatesAndEmptiesNothing) {
    const std::vector<Entry> good = {{L"C:\\a.mp3"}};
    // The item without a location comes second, so the error appears after a valid entry has been
    // handled, when a file written step by step would already exist.
    const std::vector<Entry> bad = {{L"C:\\a.mp3"}, {L"", L"No location"}};
    const auto existing = folder.Write(L"old.m3u", "old");
    EXPECT_HR(E_FAIL, Save(existing, bad));
    EXPECT_HR(E_FAIL, Save(folder / L"new.m3u", bad));
    // The name alone exceeds what Windows allows for a path component.
    EXPECT_HR(E_FAIL, Save(folder / (std::wstring(MAX_PATH, L'x') + L".m3u"), good));
    EXPECT_HR(E_NOTIMPL, Save(folder / L"new.pls", good, L"M3U"));
    EXPECT_HR(E_NOTIMPL, Save(folder / L"new", good, L"M3U"));
    // Leaves the exact error open and requires just a failure.
    EXPECT_TRUE(FAILED(Save(folder / L"missing\\new.m3u", good)));
    EXPECT_HR(E_INVALIDARG, manager->SavePlaylist(nullptr, Bstr(L"M3U").Get(), PlaylistOf(good).Get()));
    EXPECT_HR(E_POINTER, manager->SavePlaylist(Bstr(existing).Get(), nullptr, nullptr));

    EXPECT_EQ(TextOf(existing), "old");
    // The one entry is old.m3u, so none of the failed saves left a new or temporary file in this
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace kvds::test
