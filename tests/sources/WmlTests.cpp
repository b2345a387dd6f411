#include <objbase.h>
#include <wmp.h>

#include <algorithm>

#include "foundation/FileTime.h"
#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"
#include "sources/Browsing.h"
#include "support/Apartments.h"
#include "support/ClassSubstitute.h"
#include "support/PlayerLibrary.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

constexpr HRESULT PathNotFound = __HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
constexpr wchar_t Intro[] = L"{00000000-0000-0000-0000-000000000001}";

class Wml : public testing::Test {
protected:
    Wml() {
        for (const auto& [name, content] : {std::pair{L"01 Intro #1.txt", "Intro"},
                                            {L"b.txt", "Ballad"},
                                            {L"c.txt", "Clip"},
                                            {L"d.txt", "Dots"},
                                            {L"e.txt", ""}}) {
            library.folder.Write(name, content);
        }
    }

    ~Wml() override {
        factory.Reset();
        EXPECT_OK(CanUnloadNow(L"PlayerStandIn.dll"));
        EXPECT_OK(CanUnloadNow());
    }

    ComPtr<IKVDSUriAccessFactory> factory = Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory);

    // Each file holds its item's title.
    const PlayerLibrary library{R"(<library>
        <media TrackingID="{00000000-0000-0000-0000-000000000001}" MediaType="audio" Title="Intro"
               Artist="AC/DC" Album="100% Live?" Genre="Rock" SourceURL="01 Intro #1.txt"/>
        <media TrackingID="{00000000-0000-0000-0000-000000000002}" MediaType="audio" Title="Ballad"
               Album="Été" Genre="Rock" SourceURL="b.txt"/>
        <media TrackingID="{00000000-0000-0000-0000-000000000003}" MediaType="video" Title="Clip"
               Actor="Ann/" Genre="Rock" SourceURL="c.txt"/>
        <media TrackingID="{00000000-0000-0000-0000-000000000004}" MediaType="audio" Title="Dots"
               Artist="." Album=".." Genre="Jazz" SourceURL="d.txt"/>
        <media TrackingID="{00000000-0000-0000-0000-000000000005}" MediaType="other" SourceURL="e.txt"/>
        <media TrackingID="short" MediaType="audio" Title="Untracked" Artist="AC/DC" Album="Été" Genre="Rock"/>

        <playlist Title="Rock" PlaylistType="auto"><sourceFilter><fragment name="Genre">
            <argument name="condition">Is</argument><argument name="value">Rock</argument>
        </fragment></sourceFilter></playlist>
        <playlist PlaylistType="wpl"/>
        <playlist Title="Typeless"/>
        <playlist Title="Mix" PlaylistType="wpl">
            <media src="c.txt"/><media src="elsewhere.txt"/><media src="b.txt"/>
        </playlist>
    </library>)"};
};

/// The display names of all that lies below a container, with that of each subdirectory's children in brackets.
std::wstring Outline(const Node& container) {
    std::wstring outline;
    const auto directory = container.Directory();
    for (const std::wstring& id : IdsOf(EnumeratorOf(directory))) {
        const Node child(directory, id);
        outline += (outline.empty() ? L"" : L",") + child.DisplayName();
        if (child.Attributes() == EntryContainer) outline += L'[' + Outline(child) + L']';
    }
    return outline;
}

TEST_F(Wml, GroupsTheLibraryByCategoryAttributeAndPlaylist) {
    EXPECT_EQ(Outline(Node(L"WML:///")),
              L"All[Intro,Ballad,Clip,Dots,],"
              L"Audio[All_Music[Intro,Ballad,Dots],Artist[Unknown[Ballad],.[Dots],AC/DC[Intro]],"
              L"Album[..[Dots],100% Live?[Intro],Été[Ballad]],Genre[Jazz[Dots],Rock[Intro,Ballad]]],"
              L"Video[All_Video[Clip],Actor[Ann/[Clip]],Genre[Rock[Clip]]],"
              L"Other[],My_Playlists[Mix[Clip,Ballad]],Auto_Playlists[Rock[Intro,Ballad,Clip]]");

    EXPECT_EQ(Node(L"wml:///Audio/Artist").ChildIds()[0], L"LurraUnknownString_{2E2AFB93-76D9-4810-8641-123C140481CF}");
    EXPECT_THAT(Node(L"wml:///My_Playlists").ChildIds(), ElementsAre(L"3"));
    EXPECT_EQ(Node(L"wml:///Other").ChildIds().size(), 1u);
    EXPECT_EQ(Outline(Node(L"wml:///audio/ALBUM/éTÉ")), L"Ballad");
    EXPECT_EQ((Node(L"wml:///audio") / L"Genre").SourceUri(), L"wml:///audio/Genre");
}

TEST_F(Wml, EverySourceUriLeadsBackToItsDirectoryOrFile) {
    int items = 0;
    Walk(Node(L"wml:///"), [&](const Node& child) {
        const Node byUri(child.SourceUri());
        SCOPED_TRACE(testing::PrintToString(child.SourceUri()));
        if (child.Attributes() == EntryContainer) {
            EXPECT_EQ((byUri / L"").SourceUri(), child.SourceUri());
            EXPECT_EQ(byUri.ChildIds(), child.ChildIds());
            return;
        }
        ++items;
        EXPECT_EQ(child.Attributes(), EntryItem);
        EXPECT_EQ(ToWide(child.Content(), CP_UTF8), child.DisplayName());
        EXPECT_EQ(byUri.Content(), child.Content());
    });
    EXPECT_EQ(items, 26);
}

TEST_F(Wml, AnItemIsDescribedByItsFileAndADirectoryByItsClass) {
    const Node item = Node(L"wml:///All") / Intro;
    EXPECT_EQ(CreateUri(item.SourceUri().c_str())->GetLocalPath(), library.folder / L"01 Intro #1.txt");
    EXPECT_HR(E_NOTIMPL, item.Ask(Accessor::LowLevelGetMetaData));
    EXPECT_EQ(item.MetaData().GetString(Key::FileName), L"01 Intro #1.txt");

    const std::tuple<const wchar_t*, const wchar_t*, std::wstring> cases[] = {
        {L"", L"", L"unknownContainer"},
        {L"", L"Video", L"videoContainer"},
        {L"All", L"", L"unknownContainer"},
        {L"Audio", L"Genre", L"genre.musicGenre"},
        {L"video/genre", L"", L"genre.movieGenre"},
        {L"Audio/Artist", L"AC/DC", L"person.musicArtist"},
        {L"Audio/Album/Été", L"", L"album.musicAlbum"},
        {L"My_Playlists", L"3", L"playlistContainer"},
        {L"Auto_Playlists/0", L"", L"playlistContainer"},
    };
    for (const auto& [path, childId, mediaClass] : cases) {
        const Node node = Node(std::wstring(L"wml:///") + path) / childId;
        EXPECT_EQ(node.MetaData().GetString(Key::UPnPMediaClass), L"object.container." + mediaClass) << path;
    }

    ComPtr<IKVCFMetaData> none;
    EXPECT_HR(E_INVALIDARG,
              Node(L"wml:///")[0].Get<IKVDSLowLevelGetMetaData>(Accessor::LowLevelGetMetaData)->GetMetaData(1, &none));
    FILETIME creation{};
    EXPECT_HR(E_POINTER, item.Get<IKVDSDirEntryBasicInfo>(Accessor::BasicInfo)->GetTimes(&creation, nullptr, nullptr));
    EXPECT_FALSE(IsKnown(creation));
}

TEST_F(Wml, AnItemOfARealFileStreamsItsBytesAndHasItsTags) {
    const std::wstring path = KVDS_SAMPLES L"chimes.mp3";
    // The player shows its own title; the file's tags, as ffprobe reads them, are what its metadata holds.
    const std::string xml = R"(<library><media TrackingID="{00000000-0000-0000-0000-0000000000C1}" MediaType="audio"
        Title="Chimes" Artist="The Sine Quartet" SourceURL=")" +
                            ToUtf8(path) + R"("/></library>)";
    const PlayerLibrary real(xml);
    const Node artist = Node(L"wml:///Audio/Artist") / L"The Sine Quartet";
    ASSERT_THAT(artist.ChildIds(), ElementsAre(L"{00000000-0000-0000-0000-0000000000C1}"));
    const Node item = artist[0];

    EXPECT_EQ(item.DisplayName(), L"Chimes");
    std::wstring local = path;
    std::ranges::replace(local, L'/', L'\\');
    EXPECT_EQ(CreateUri(item.SourceUri().c_str())->GetLocalPath(), local);
    EXPECT_EQ(ToBytes(ReadText(item.Get<IStream>(Accessor::Stream), 1 << 20)), ReadBytes(path));
    const CPropertyHelper values = item.MetaData();
    EXPECT_EQ(values.GetString(Key::Title), L"Morning Chimes");
    EXPECT_EQ(values.GetString(Key::Album), L"Pure Tones");
}

TEST_F(Wml, RefusesChildrenThatItDoesNotList) {
    const std::pair<const wchar_t*, Texts> strangers[] = {
        {L"wml:///", {L"root", L"Artist"}},
        {L"wml:///Video", {L"Artist", L"All_Music"}},
        {L"wml:///Video/Genre", {L"Jazz", L"LurraUnknownString_{2E2AFB93-76D9-4810-8641-123C140481CF}"}},
        {L"wml:///My_Playlists", {L"0", L"1", L"2", L"4", L"-1", L"03", L"3x"}},
        {L"wml:///Auto_Playlists", {L"3", L"Rock"}},
    };
    for (const auto& [uri, ids] : strangers) {
        const auto directory = Node(uri).Directory();
        for (const std::wstring& id : ids) {
            EXPECT_HR(PathNotFound, Node(directory, id).Ask(Accessor::Directory)) << uri << ' ' << id;
            EXPECT_HR(PathNotFound, Node(directory, id).Ask(Accessor::BasicInfo)) << uri << ' ' << id;
        }
    }

    const Node all(L"wml:///All");
    EXPECT_HR(PathNotFound, (all / Intro).Ask(Accessor::Directory));
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), (all / L"gone").Ask(Accessor::BasicInfo));
    EXPECT_HR(E_FAIL, all.Directory()->GetChildDisplayName(Bstr(L"gone").Get(), 0, Bstr().Put()));
}

TEST_F(Wml, IsBrowsedFromASingleThreadedApartment) {
    ApartmentThread().Run([&] {
        Variant answer;
        ComPtr<IKVDSDirectory> rock;
        ASSERT_OK(factory->GetAccessor(Bstr(L"wml:///Audio/Genre/Rock").Get(), Accessor::Directory, answer.Put()));
        ASSERT_OK(QueryInterfaceFromVariant(answer, IID_PPV_ARGS(&rock)));
        EXPECT_EQ(Node(rock, Intro).Content(), "Intro");
    });
}

TEST_F(Wml, FailsWithoutARecentPlayer) {
    const auto provider = Create<IKVDSUriAccessProvider>(CLSID_KVDSUriAccessProviderWML);
    EXPECT_HR(KVDS_E_SCHEME_NOT_SERVED, AskProvider(provider, L"outlook:///"));
    for (const auto& [xml, expected] :
         {std::pair{R"(<library version="9.0.0.4503"/>)", E_FAIL}, {R"(<library version="10.0.0.3802"/>)", S_OK}}) {
        const PlayerLibrary other(xml);
        EXPECT_HR(expected, AskProvider(provider, L"wml:///"));
    }

    const ClassSubstitute notInstalled(__uuidof(WindowsMediaPlayer), nullptr);
    EXPECT_HR(E_FAIL, AskProvider(provider, L"wml:///"));
    EXPECT_HR(E_NOTIMPL, Node(L"wml:///").Ask(Accessor::Directory));
}

}  // namespace
}  // namespace kvds::test
