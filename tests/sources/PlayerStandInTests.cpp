#include <objbase.h>
#include <wmp.h>

#include "support/PlayerLibrary.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

TEST(PlayerStandIn, EvaluatesASmartPlaylistOverItsLibrary) {
    const PlayerLibrary library(R"(<library>
        <media Title="One" Genre="Rock" Artist="Ann Lee" SourceURL="one.mp3"/>
        <media Title="Two" Genre="Jazz" Artist="Ann Lee" SourceURL="two.mp3"/>
        <media Title="Three" Genre="Rock" Artist="Bob" SourceURL="three.mp3"/>
        <media Title="Four" Genre="rock" Artist="Lee" SourceURL="http://localhost/four.mp3"/>
    </library>)");
    const auto path = library.folder.Write(L"smart.wpl", R"(<?wpl version="1.0"?>
        <smil><body><seq><smartPlaylist version="1.0.0.0"><querySet><sourceFilter name="Music in my library">
            <fragment name="Genre"><argument name="condition">Is</argument><argument name="value">Rock</argument></fragment>
            <fragment name="Artist">
                <argument name="condition">Contains</argument><argument name="value">lee</argument>
            </fragment>
        </sourceFilter></querySet></smartPlaylist></seq></body></smil>)");

    const auto player = Create<IWMPCore3>(__uuidof(WindowsMediaPlayer));
    ComPtr<IWMPPlaylist> playlist;
    ASSERT_OK(player->newPlaylist(Bstr(L"List").Get(), Bstr(path).Get(), &playlist));

    std::vector<std::wstring> found;
    for (ComPtr<IWMPMedia> media; SUCCEEDED(playlist->get_Item(found.size(), &media));) {
        Bstr name, source;
        ASSERT_OK(media->get_name(name.Put()));
        ASSERT_OK(media->get_sourceURL(source.Put()));
        found.push_back(name.ToString() + L'=' + source.ToString());
    }
    EXPECT_THAT(found, testing::ElementsAre(L"One=" + library.folder / L"one.mp3", L"Four=http://localhost/four.mp3"));
}

}  // namespace
}  // namespace kvds::test
