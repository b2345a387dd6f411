/*
 * Feeds sample documents to the manager and compares the playlist properties and item values that
 * the M3U, PLS, WPL, ASX and slideshow readers produce. The samples mix valid parts with odd ones,
 * so the expected values also record what is ignored. Later tests turn to input that has to be
 * refused: foreign or truncated documents, XML that is too large or too deep, and damaged copies
 * of the same samples.
 */
#include <wmp.h>

#include "Playlists.h"
#include "support/ClassSubstitute.h"
#include "support/PlayerLibrary.h"

namespace kvds::test {
namespace {

using namespace std::string_literals;
using Items = std::vector<Values>;

// The first #EXTINF precedes #EXTM3U and has no effect. A comment between #EXTINF and its entry
// does not separate them. For radio.mp3, the two malformed lines leave the earlier title in place,
// and -1 gives no duration. The text abc counts as 0, and the empty title after it is not stored.
constexpr char M3u[] =
    "#EXTINF:1,Too early\n#EXTM3U\nplain.mp3\n"
    "#EXTINF:215,Artist - Song, live\n#comment\nsong.mp3\nnext.mp3\n"
    "#EXTINF:-1,Radio\n#EXTINF:no comma\n#EXTINF:12345678901234567890123456789,Too long\nradio.mp3\n"
    "#EXTINF:abc,\nzero.mp3\n";

// Keys match in any case of letters, and the later TITLE1 replaces Title1. A value begins after
// the first =, so the title is A=B. NumberOfEntries claims two but does not limit the three files.
constexpr char Pls[] =
    "[playlist]\nFile10=c.mp3\nfile2=b.mp3\nLength2=-1\nTitle1=Old\nTITLE1=A=B\nFile1=a.mp3\nLength1=200\n"
    "MimeType1=audio/mpeg\nSampleRate1=44100\nChannels1=2\nSampleSize1=16\nNumberOfEntries=2\nVersion=2\n";

// Elements are recognised in any case of letters. The second head adds no title, yet its media is
// listed. The empty smartPlaylist adds no item and does not make the list dynamic.
constexpr char Wpl[] = R"(<?wpl version="1.0"?>
    <SMIL>
        <head><meta name="Generator" content="X"/><Title>Caf&#233; 曲</Title><author/></head>
        <head><title>Second</title><media src="a.wma" tid="7"/></head>
        <body><seq><media src="b.wma"/><MEDIA SRC="c.wma"/><smartPlaylist/></seq></body>
    </SMIL>)";

// The top-level ref gives no item, nor do the empty entry and entryref. An href that is not the
// first attribute is not used, and what is nested in that entry is dropped. The repeat count has
// no effect, and of two refs in an entry the first is taken.
constexpr char Asx[] = R"(<ASX version="3.0">
        <Title>T</Title><author>Ann</author><ref href="ignored.wma"/><param name="n" value="v"/>
        <entry><title>A</title><title/><ref HREF="a.wma"/><abstract>X</abstract><moreinfo href="u"/></entry>
        <entry><ref foo="x" href="no.wma"/><entry><ref href="inner.wma"/></entry><entryref href="inner.asx"/></entry>
        <entry/><entryref/><entryref href="more.asx"/>
        <repeat count="3"><title>No</title><entry><ref href="b.wma"/><ref href="c.wma"/></entry></repeat>
    </ASX>)";

// Names are case-sensitive here, so Item with a capital is skipped. The second res replaces the
// first, and the empty effect leaves no value.
constexpr char Slideshow[] = R"(<?xml version="1.0"?>
    <KevaMedia>
        <Version>1.0.0.0</Version><ContentType>application/x-kvx-slideshow</ContentType><dc:title>Trip</dc:title>
        <Content><DIDL-Lite>
            <item id="7" parentID="0" restricted="1" foo="bar">
                <kvx:title>Holiday</kvx:title><dc:title>Beach</dc:title><note lang="en"/>
                <res>old.jpg</res><res protocolInfo="p">pics/a.jpg</res>
                <kvx:configuration><duration>5</duration><effect/></kvx:configuration>
            </item>
            <Item id="8"/><item><res/></item>
        </DIDL-Lite></Content>
    </KevaMedia>)";

/// An item for a file beside a playlist in C:\m.
Values Beside(const std::string& name, Values more = {}) {
    // The name serves as part of the URI and as the relative form, so it has to be passed already
    // escaped, as in %231.mp3.
    more.insert({{"OriginalURI", "file:///C:/m/" + name}, {"SourceURIRelative", name}});
    return more;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text. This matters where the replacement contains the
    // searched text, as with </body> below, which would otherwise be found again without end. The
    // searched text must not be empty.
    for (std::size_t at = 0; (at = text.find(from, at)) != text.npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A count of 0 or less gives an empty string.
std::string Repeated(std::string_view text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

TEST_F(Playlists, AnExtinfLineDescribesTheNextEntryOnly) {
    const auto playlist = Load(L"C:\\m\\list.m3u", M3u);
    EXPECT_EQ(ValuesOf(PropertiesOf(playlist)), (Values{{"ContainerFormat", "M3U,extended"}}));
    EXPECT_EQ(ItemsOf(playlist),
              (Items{Beside("plain.mp3"), Beside("song.mp3", {{"Title", "Artist - Song, live"}, {"Duration", "215"}}),
                     Beside("next.mp3"), Beside("radio.mp3", {{"Title", "Radio"}}),
                     Beside("zero.mp3", {{"Duration", "0"}})}));
}

TEST_F(Playlists, LinesEndInAnyWayAndTheTextAtANul) {
    // The s suffix keeps the text behind a NUL, which would otherwise end the literal. A line that
    // a NUL cuts short is dropped, so b is missing from the third case, although a last line
    // without a line end counts. The 4094 # characters and their line break fill 4095 bytes, which
    // makes the next entry straddle offset 4096. A lone \xE9 is not valid UTF-8 but still comes
    // out as é.
    const std::pair<std::string, Texts> cases[] = {
        {"\r\n\na\rb\r\n\r\n\nc", {"a", "b", "c"}},
        {"a\nb\n\0c\n"s, {"a", "b"}},
        {"a\nb\0c\nd\n"s, {"a"}},
        {"a\0"s, {}},
        {std::string(4094, '#') + "\nacross\n", {"across"}},
        {"\xEF\xBB\xBF#EXTM3U\n\xC3\xA9", {"%C3%A9"}},
        {"\xE9", {"%C3%A9"}},
    };
    for (const auto& [text, entries] : cases) {
        EXPECT_EQ(ColumnOf(Load(L"C:\\m\\list.m3u", text), "SourceURIRelative"), entries);
    }
}

TEST_F(Playlists, ARelativeEntryKeepsItsQuery) {
    // The query belongs to the entry, in the resolved URI as well as in the relative form. The ..
    // step applies to the path in front of it.
    const auto playlist = Load(L"http://host/m/list.m3u", "x.mp3?id=1\n../y?a=b&c=d\n");
    EXPECT_EQ(ColumnOf(playlist, "OriginalURI"), (Texts{"http://host/m/x.mp3?id=1", "http://host/y?a=b&c=d"}));
    EXPECT_EQ(ColumnOf(playlist, "SourceURIRelative"), (Texts{"x.mp3?id=1", "../y?a=b&c=d"}));
}

TEST_F(Playlists, AReadErrorIsNotTheEnd) {
    const auto stream = Make<TestStream>(ToBytes(M3u));
    stream->maxTransfer = 20;
    // Reads start to fail once 60 bytes are consumed. By then plain.mp3, which ends at byte 38,
    // has been delivered, so a reader that took the error for the end would return a short
    // playlist as a success.
    stream->before = [&](TestStream::Call) { return stream->position < 60 ? S_OK : STG_E_READFAULT; };
    EXPECT_HR(STG_E_READFAULT, TryLoad(L"C:\\list.m3u", stream.Get()));
}

TEST_F(Playlists, PlsEntriesComeInTheOrderOfTheirNumbers) {
    const Values first = {{"Title", "A=B"},          {"Duration", "200"},       {"TrackNumber", "1"},
                          {"SamplingRate", "44100"}, {"NumberOfChannels", "2"}, {"MimeType", "audio/mpeg"},
                          {"SampleSize", "16"}};
    // Sorting is numeric: 1, 2, 10, where sorting as text would put 10 before 2. The length of -1
    // for the second file leaves no Duration.
    EXPECT_EQ(ItemsOf(Load(L"C:\\m\\list.pls", Pls)),
              (Items{Beside("a.mp3", first), Beside("b.mp3", {{"TrackNumber", "2"}}),
                     Beside("c.mp3", {{"TrackNumber", "10"}})}));
    // The [playlist] header is not required. A title without a file still makes an item, whose
    // location is the playlist itself and which has no track number. A line without = serves as
    // its own value, hence an entry called File7.
    EXPECT_EQ(ItemsOf(Load(L"C:\\m\\list.pls", "Title3=X\nFile7\nFile8=#1.mp3")),
              (Items{Beside("list.pls", {{"Title", "X"}}), Beside("File7", {{"TrackNumber", "7"}}),
                     Beside("%231.mp3", {{"TrackNumber", "8"}})}));
}

TEST_F(Playlists, WplGivesItsFirstHeadAndAllItsMedia) {
    const auto playlist = Load(L"C:\\m\\list.wpl", Wpl);
    // Attributes are stored as element@attribute, and an empty element such as author is kept with
    // an empty value.
    const Values head = {{"ContainerFormat", "WPL"},
                         {"Title", "Café 曲"},
                         {"meta@name", "Generator"},
                         {"meta@content", "X"},
                         {"author", ""}};
    EXPECT_EQ(ValuesOf(PropertiesOf(playlist)), head);
    // The upper-case MEDIA counts as an item, but SRC is not taken for the location: it is stored
    // under its own spelling and not resolved.
    EXPECT_EQ(ItemsOf(playlist),
              (Items{Beside("a.wma", {{"media@tid", "7"}}), Beside("b.wma"), {{"MEDIA@SRC", "c.wma"}}}));
}

TEST_F(Playlists, ThePlayerEvaluatesASmartPlaylist) {
    // Two of the three tracks are Rock, which is what the filter below asks for, so a list that
    // ignored the filter would show Two as well.
    const PlayerLibrary library(R"(<library>
        <media Title="One" Genre="Rock" SourceURL="one #1.mp3"/>
        <media Title="Two" Genre="Jazz" SourceURL="two.mp3"/>
        <media Title="Three" Genre="Rock" SourceURL="three.mp3"/>
    </library>)");
    const std::string smart = R"(<smil><head/><body><smartPlaylist><querySet><sourceFilter><fragment name="Genre">
            <argument name="condition">Is</argument><argument name="value">Rock</argument>
        </fragment></sourceFilter></querySet></smartPlaylist></body></smil>)";
    const auto path = library.folder.Write(L"smart.wpl", smart);

    // The media element added behind the smartPlaylist does not appear among the items: the
    // player's answer makes up the whole list.
    const auto playlist = Load(path, Replaced(smart, "</body>", "<media src='late.mp3'/></body>"));
    EXPECT_VALUES(PropertiesOf(playlist), {{"ContainerFormat", "WPL,dynamic"}});
    EXPECT_EQ(ColumnOf(playlist, "Title"), (Texts{"One", "Three"}));
    EXPECT_EQ(ColumnOf(playlist, "SourceURIRelative"), (Texts{"one%20%231.mp3", "three.mp3"}));

    ComPtr<IKVDSPlaylist> none;
    // Without a URI there is no file for the player to open, so a smart playlist fails even though
    // its text is complete.
    EXPECT_HR(E_FAIL,
              manager->LoadPlaylist(nullptr, Bstr(L"WPL").Get(), Make<TestStream>(ToBytes(smart)).Get(), &none));
    // From here on the player looks unregistered, and the error of its creation must come through
    // unchanged.
    const ClassSubstitute notInstalled(__uuidof(WindowsMediaPlayer), nullptr);
    EXPECT_HR(REGDB_E_CLASSNOTREG, TryLoad(path, smart));
}

TEST_F(Playlists, AsxGivesAnItemForEachEntryAndEntryReference) {
    const auto playlist = Load(L"C:\\m\\list.asx", Asx);
    // The author is stored as Creator, whereas the param attributes keep their element@attribute
    // names.
    const Values own = {
        {"ContainerFormat", "ASX"}, {"Title", "T"}, {"Creator", "Ann"}, {"param@name", "n"}, {"param@value", "v"}};
    EXPECT_EQ(ValuesOf(PropertiesOf(playlist)), own);
    // The empty second item comes from the entry whose href was not the first attribute. An entry
    // reference is marked by its fixed title.
    EXPECT_EQ(ItemsOf(playlist), (Items{Beside("a.wma", {{"Title", "A"}, {"abstract", "X"}, {"moreinfo@href", "u"}}),
                                        {},
                                        Beside("more.asx", {{"Title", "Former_ASX_ENTRYREF"}}),
                                        Beside("b.wma")}));
    // An empty document loads, but without so much as a ContainerFormat.
    EXPECT_EQ(ValuesOf(PropertiesOf(Load(L"C:\\m\\list.asx", "<asx/>"))), Values{});
}

TEST_F(Playlists, ASlideshowsDidlKeysAreMappedToOurs) {
    const auto playlist = Load(L"C:\\m\\s.kvps", Slideshow);
    EXPECT_VALUES(PropertiesOf(playlist), {{"ContainerFormat", "KVPS"},
                                           {"MimeType", "application/x-kvx-slideshow"},
                                           {"Title", "Trip"},
                                           {"Version", "1.0.0.0"},
                                           {"Content", ""}});
    // The kvx:title also replaces the dc:title, so Beach is gone. The attributes id, parentID and
    // restricted lose their element name, while the unknown foo keeps it as item@foo.
    const Values slide = {{"@id", "7"},
                          {"@parentID", "0"},
                          {"@restricted", "1"},
                          {"item@foo", "bar"},
                          {"kvx:title", "Holiday"},
                          {"dc:title", "Holiday"},
                          {"Title", "Holiday"},
                          {"note", ""},
                          {"note@lang", "en"},
                          {"res@protocolInfo", "p"},
                          {"kvx:originaluri", "file:///C:/m/pics/a.jpg"},
                          {"kvx:relativeuri", "pics/a.jpg"},
                          {"kvx:configuration.duration", "5"}};
    // The item with an empty res stays in the list without properties.
    EXPECT_EQ(ItemsOf(playlist), (Items{Beside("pics/a.jpg", slide), {}}));
}

TEST_F(Playlists, DocumentsOfAnotherKindAreRefused) {
    // A correct document differs from these in a single respect, such as the root, the version or
    // the letter case of a name. The truncated WPL has one complete media element before the cut,
    // and must still fail as a whole. Replaced changes start and end tags alike, so those
    // documents remain well formed.
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"C:\\a.wpl", "<wpl><media src='a'/></wpl>"},
        {L"C:\\a.wpl", "<smil><head/><body><seq/></body></smil>"},
        {L"C:\\a.wpl", "<smil><media src='a'/><media src='cut"},
        {L"C:\\a.asx", "<playlist/>"},
        {L"C:\\a.asx", "<!-- no root -->"},
        {L"C:\\a.asx", ""},
        {L"C:\\a.asx", "<?xml version='1.0'?><asx>\xF0"},
        {L"C:\\a.kvps", Replaced(Slideshow, "1.0.0.0", "1.0.0.1")},
        {L"C:\\a.kvps", Replaced(Slideshow, "Version", "version")},
        {L"C:\\a.kvps", Replaced(Slideshow, "x-kvx-slideshow", "xml")},
        {L"C:\\a.kvps", Replaced(Slideshow, "DIDL-Lite", "DIDL")},
        {L"C:\\a.kvps", Replaced(Slideshow, "KevaMedia", "Media")},
    };
    for (const auto& [uri, text] : cases) EXPECT_HR(E_FAIL, TryLoad(uri, text)) << text;
}

TEST_F(Playlists, ADocumentMayTakeAMegabyte) {
    std::string text = "<asx/>";
    // Spaces behind the root element are legal XML, so the size alone decides. The limit is
    // inclusive: 1,048,576 bytes load and one more is refused.
    text.resize(1'048'576, ' ');
    EXPECT_OK(TryLoad(L"C:\\a.asx", text));
    EXPECT_HR(E_FAIL, TryLoad(L"C:\\a.asx", text + ' '));
}

TEST_F(Playlists, XmlThatWouldExhaustTheParserIsRefusedHoweverItIsDisguised) {
    // In several of these patterns the end tag sits in a comment, a CDATA section or a processing
    // instruction, where it closes nothing, and the /> in the attribute value does not end an
    // element. The depth thus grows with each repetition, although a plain search for tags would
    // see them balanced.
    for (const char* level : {"<a>", "<a b='/>'>", "<a><!--></a>-->", "<a><![CDATA[></a>]]>", "<a>&#</a>#65;",
                              "<a>\xF0</a>", "<a><?xml version='></a>'?>"}) {
        // The longest pattern has 26 bytes, which makes 1,040,012 in total. That is below the size
        // limit, so the refusal has another cause.
        EXPECT_HR(E_FAIL, TryLoad(L"C:\\a.asx", "<?xml?><asx>" + Repeated(level, 40'000))) << level;
    }
    // Well-formed at every depth, so nesting is the one thing that separates the document that
    // loads from the one that fails.
    const auto nested = [](int depth) { return "<asx>" + Repeated("<a>", depth) + Repeated("</a>", depth) + "</asx>"; };
    EXPECT_OK(TryLoad(L"C:\\a.asx", nested(50)));
    EXPECT_HR(E_FAIL, TryLoad(L"C:\\a.asx", nested(500)));
    // Siblings do not add up: 400 elements in a row stay at depth two, and the <c> inside the
    // comment is no element.
    EXPECT_OK(TryLoad(L"C:\\a.asx", "<asx>" + Repeated("<a/><b></b><!--<c>-->", 200) + "</asx>"));

    std::string attributes;
    // Numbered names keep the attributes distinct, so the refusal cannot come from a duplicate.
    for (int i = 0; i < 1000; ++i) attributes += " a" + std::to_string(i) + "=''";
    EXPECT_HR(E_FAIL, TryLoad(L"C:\\a.asx", "<asx" + attributes + "/>"));
    EXPECT_HR(E_FAIL, TryLoad(L"C:\\a.asx", "<asx><" + std::string(1000, 'n') + " a=''/></asx>"));
}

TEST_F(Playlists, DamagedPlaylistsLoadOrFail) {
    const std::pair<const wchar_t*, const char*> originals[] = {
        {L"C:\\a.m3u", M3u}, {L"C:\\a.pls", Pls}, {L"C:\\a.wpl", Wpl}, {L"C:\\a.asx", Asx}, {L"C:\\a.kvps", Slideshow}};
    for (const auto& original : originals) {
        const auto load = [&](const Bytes& damaged) {
            // Damage may go unnoticed or be refused, but no other code is accepted, and TryLoad
            // also checks that a failure hands out no playlist.
            EXPECT_THAT(TryLoad(original.first, Make<TestStream>(damaged).Get()), testing::AnyOf(S_OK, E_FAIL));
        };
        ForEachDamagedCopy(ToBytes(original.second), load, 40);
    }
}

}  // namespace
}  // namespace kvds::test
