#include "metadata/id3/Tags.h"

namespace kvds::test {
namespace {

struct Case {
    const char* what;
    std::string content;
    Values expected;
};

void ExpectAll(std::initializer_list<Case> cases) {
    for (const auto& [what, content, expected] : cases) {
        EXPECT_EQ(ValuesOf(MainOf(Read(content)), expected), expected) << what;
    }
}

std::string Song(char version, const std::string& frames, int flags = 0) {
    return Tag(version, frames, 0, flags) + Audio;
}

const std::string Title = Frame3("TIT2", Text("T"));
const Values Titled = {{"Title", "T"}};
const Values Untitled = {{"Title", Absent}};

TEST(Id3v1, ReadsTheBlock) {
    const std::string full(30, 'x');
    ExpectAll({
        {"all fields",
         Audio + V1{" \tT  ", full, "Caf\xE9", "2006", " C ", 7, 147}.Block(),
         {{"Title", "T"},
          {"Creator", full},
          {"Album", "Café"},
          {"ProductionYear", "2006"},
          {"Comment", " C"},
          {"TrackNumber", "7"},
          {"Genre", "SynthPop"}}},
        {"version 1.0",
         Audio + V1{.title = "   ", .year = "98?", .comment = full, .genre = 148}.Block(),
         {{"Title", Absent}, {"ProductionYear", "98"}, {"Comment", full}, {"TrackNumber", Absent}, {"Genre", Absent}}},
        {"nothing but a block", V1{"T"}.Block(), Untitled},
        {"under ID3v2", Song(3, Title) + V1{"old", "A"}.Block(), {{"Title", "T"}, {"Creator", "A"}}},
    });
}

TEST(Id3v2, ReadsTheManagedFrames) {
    const Values all = {{"Album", "Al"},     {"Title", "T"},      {"Creator", "A"},
                        {"Genre", "Rock"},   {"Composer", "C"},   {"TrackNumber", "3"},
                        {"Duration", "185"}, {"Comment", " hi "}, {"ProductionYear", "1999"}};
    const std::tuple<const char*, const char*, std::string> frames[] = {
        {"TALB", "TAL", Text("Al")},     {"TALB", "TAL", Text("second")},
        {"TIT2", "TT2", Text(" T\t")},   {"TPE1", "TP1", "\0A\0B"s},
        {"TCON", "TCO", Text("(17)")},   {"TCOM", "TCM", "\0C"s},
        {"TRCK", "TRK", Text("3/12")},   {"TYER", "TYE", Text("1999")},
        {"TLEN", "TLE", Text("185999")}, {"COMM", "COM", Comment("fra", " hi ")}};
    std::string v2, v3;
    for (const auto& [id, shortId, data] : frames) {
        v2 += Frame2(shortId, data);
        v3 += Frame3(id, data);
    }
    ExpectAll({
        {"2.2", Song(2, v2), all},
        {"2.3", Song(3, v3), all},
        {"2.4's date", Song(4, Frame4("TDRC", Text("2011-05-06"))), {{"ProductionYear", "2011"}}},
        {"empty frames",
         Song(3, Frame3("TIT2", Text("  ")) + Frame3("TRCK", "\0"s) + Frame3("COMM", "\0eng\0"s)),
         {{"Title", Absent}, {"TrackNumber", "0"}, {"Comment", ""}}},
    });
}

TEST(Id3v2, GivesNoYearForATextWithoutOne) {
    const Values none = {{"ProductionYear", Absent}};
    ExpectAll({
        {"no digits", Song(3, Frame3("TYER", Text("unknown"))), none},
        {"2.2's zero", Song(2, Frame2("TYE", Text("0"))), none},
        {"2.4's date unknown", Song(4, Frame4("TDRC", Text("----"))), none},
        {"over ID3v1's year",
         Song(3, Frame3("TYER", Text("?"))) + V1{.year = "1987"}.Block(),
         {{"ProductionYear", "1987"}}},
    });
}

TEST(Id3v2, DecodesTexts) {
    const Values ya = {{"Title", "Яÿ"}};
    ExpectAll({
        {"little-endian", Song(3, Frame3("TIT2", "\1\xFF\xFE\x2F\4\xFF\0"s)), ya},
        {"big-endian", Song(3, Frame3("TIT2", "\1\xFE\xFF\4\x2F\0\xFF"s)), ya},
        {"no mark", Song(3, Frame3("TIT2", "\1\4\x2F\0\xFF\x41"s)), ya},
        {"encoding 2", Song(4, Frame4("TIT2", "\2\4\x2F\0\xFF"s)), ya},
        {"UTF-8", Song(4, Frame4("TIT2", "\3Яÿ")), ya},
        {"unknown encoding", Song(4, Frame4("TIT2", "\4T")), Untitled},
        {"compressed", Song(3, Frame3("TIT2", Text("T"), 0x80)), Untitled},
        {"unsynchronised tag", Song(3, "TIT2\0\0\0\7\0\0\1\xFF\0\xFE\x2F\4\xFF\0\0"s, 0x80), ya},
        {"group, length, unsynchronised", Song(4, Frame4("TIT2", "g\0\0\0\7\1\xFF\0\xFE\x2F\4\xFF\0\0"s, 0x43)), ya},
        {"wide comments",
         Song(3, Frame3("COMM", "\1eng\xFF\xFEx\0\0\1\0\0\xFE\xFFno"s) +
                     Frame3("COMM", "\1eng\xFF\xFE\0\0\xFE\xFF\4\x2F"s)),
         {{"Comment", "Я"}}},
    });
}

TEST(Id3v2, TakesForTheCommentOnlyAFrameWithoutADescription) {
    const std::string players = Frame3("COMM", Comment("eng", "3", "iTunes_CDDB_TrackNumber")) +
                                Frame3("COMM", Comment("eng", " 0000022E 0000025B", "iTunNORM"));
    ExpectAll({
        {"behind others", Song(3, players + Frame3("COMM", Comment("eng", "label"))), {{"Comment", "label"}}},
        {"none", Song(3, players), {{"Comment", Absent}}},
        {"none, under ID3v1's", Song(3, players) + V1{.comment = "old"}.Block(), {{"Comment", "old"}}},
        {"2.2", Song(2, Frame2("COM", Comment("eng", "3", "iTunes_CDDB_TrackNumber"))), {{"Comment", Absent}}},
        // Such a description may say anything.
        {"no end to the description", Song(3, Frame3("COMM", "\0engno end"s)), {{"Comment", Absent}}},
        {"unknown encoding", Song(3, Frame3("COMM", "\4eng\0text"s)), {{"Comment", Absent}}},
        {"compressed", Song(3, Frame3("COMM", Comment("eng", "text"), 0x80)), {{"Comment", Absent}}},
    });
}

TEST(Id3v2, ParsesGenres) {
    std::string endless;
    for (int i = 0; i < 200'000; ++i) endless += "(1)";
    const std::pair<std::string, const char*> genres[] = {{"(17)Indie", "Indie"},
                                                          {"(255)", Absent},
                                                          {"(148)", "(148)"},
                                                          {"17", "17"},
                                                          {"((x)", "(x)"},
                                                          {"(17", "(17"},
                                                          {"(RX)", "(RX)"},
                                                          {"(1)()", "()"},
                                                          {"(4294967313)", "(4294967313)"},
                                                          {endless + "(99)", "Acoustic 100"}};
    for (const auto& [text, genre] : genres) {
        EXPECT_VALUES(MainOf(Read(Song(3, Frame3("TCON", Text(text))))), {{"Genre", genre}});
    }
}

TEST(Id3v2, TakesABareNumberForAGenreFromVersion4On) {
    ExpectAll({
        {"2.4", Song(4, Frame4("TCON", Text("17"))), {{"Genre", "Rock"}}},
        {"last of the list", Song(4, Frame4("TCON", Text("0147"))), {{"Genre", "SynthPop"}}},
        {"beyond it", Song(4, Frame4("TCON", Text("148"))), {{"Genre", "148"}}},
        {"with a space", Song(4, Frame4("TCON", Text("17 "))), {{"Genre", "17"}}},
        {"in parentheses", Song(4, Frame4("TCON", Text("(17)"))), {{"Genre", "Rock"}}},
        {"first of several", Song(4, Frame4("TCON", '\3' + "35\0Rock\0"s)), {{"Genre", "House"}}},
        {"2.3", Song(3, Frame3("TCON", Text("17"))), {{"Genre", "17"}}},
        {"2.2", Song(2, Frame2("TCO", Text("17"))), {{"Genre", "17"}}},
    });
}

TEST(Id3v2, FindsTagsAndRefusesBrokenOnes) {
    const std::string appended = TagWithFooter(Frame4("TIT2", Text("end")) + Frame4("TALB", Text("Al")));
    ExpectAll({
        {"last place searched", std::string(4092, 'x') + Song(3, Title), Titled},
        {"beyond it", std::string(4093, 'x') + Song(3, Title), Untitled},
        {"after an unknown version", "ID3\5" + Song(3, Title), Titled},
        {"appended", Audio + appended + V1{"v1"}.Block(), {{"Title", "end"}}},
        {"both", Song(3, Title) + appended, {{"Title", "T"}, {"Album", "Al"}}},
        {"before a broken appended tag", Song(3, Title) + TagWithFooter(Frame4("PRIV", "x", 0x0080)), Titled},
        {"2.3 extended header", Song(3, "\0\0\0\6\0\0\0\0\0\0"s + Title, 0x40), Titled},
        {"2.4 extended header", Song(4, "\0\0\0\6\1\0"s + Title, 0x40), Titled},
        {"16 MiB", Tag(3, Title, (16 << 20) + 10), Titled},
        {"more", Tag(3, Title, (16 << 20) + 11), Untitled},
        {"longer than the stream", Tag(3, Title, 9000).substr(0, 8999), Untitled},
        {"footer flag in 2.3", Song(3, Title, 0x10), Untitled},
        {"compressed 2.2", Song(2, Frame2("TT2", Text("T")), 0x40), Untitled},
        {"unknown frame flag", Song(3, Title + Frame3("PRIV", "x", 0x0001)), Untitled},
        {"frame beyond the tag", Song(3, Title + Frame3("PRIV", "xx").substr(0, 11)), Untitled},
    });
}

TEST(Id3v2, PassesOverFramesOfSize0) {
    // As one media player writes the fields that the user left empty.
    const std::string empty3 = Frame3("TENC", "") + Frame3("TCOP", "");
    const std::string empty4 = Frame4("TENC", "") + Frame4("TCOP", "");
    ExpectAll({
        {"2.2", Song(2, Frame2("TEN", "") + Frame2("TT2", Text("T")) + Frame2("TCR", "")), Titled},
        {"2.3", Song(3, empty3.substr(0, 10) + Title + empty3.substr(10)), Titled},
        {"2.4", Song(4, empty4 + Frame4("TIT2", Text("T")) + Frame4("TOPE", "")), Titled},
        {"all empty", Song(3, empty3), Untitled},
        {"empty title", Song(3, Frame3("TIT2", "") + Frame3("TALB", Text("Al"))), {{"Title", Absent}, {"Album", "Al"}}},
        {"before an appended tag",
         Song(3, Title + empty3) + TagWithFooter(Frame4("TALB", Text("Al"))),
         {{"Title", "T"}, {"Album", "Al"}}},
    });
}

TEST(Id3v2, ALengthOfNothingLeavesTheMeasuredDuration) {
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    for (const auto& [length, seconds] : {std::pair{"0", 42}, {"-5000", 42}, {"7000", 7}}) {
        const auto values = NoValues();
        MainOf(values).SetLong(Key::Duration, 42);
        const auto stream = StreamOver(Song(3, Frame3("TLEN", Text(length))));
        ASSERT_OK(registry->ExtractFromStream(nullptr, stream.Get(), values.Get()));
        EXPECT_EQ(MainOf(values).GetLong(Key::Duration), seconds) << length;
    }
}

TEST(Id3v2, PassesOverCoverArt) {
    for (const bool knowsSize : {true, false}) {
        const auto stream = StreamOver(Song(3, Frame3("APIC", Noise(500'000)) + Frame3("TCOM", Text("C"))));
        stream->knowsSize = knowsSize;
        EXPECT_VALUES(MainOf(ExtractKeys(stream.Get(), {Key::Composer})), {{"Composer", "C"}});
        EXPECT_LT(stream->bytesRead, 50'000u);
    }
}

}  // namespace
}  // namespace kvds::test
