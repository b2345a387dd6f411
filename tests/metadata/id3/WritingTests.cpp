/*
 * Checks how ID3 tags are written into an audio stream by comparing whole byte strings. A typical
 * test builds content from a tag, audio and an ID3v1 block, reads its values, changes one, writes
 * them back and compares the bytes with a file composed by hand. Failure tests hook the stream's
 * before member, which runs ahead of a call and can make it fail; most then expect the old bytes
 * back. S_OK means that the content is as asked, S_FALSE that its format is not handled, and a
 * failure that it could not be rewritten.
 */
#include "metadata/id3/Tags.h"

namespace kvds::test {
namespace {

using Call = TestStream::Call;

/// What the content reads as, with one text changed. The composer has no place in an ID3v1 block.
ComPtr<IKVCFMetaData> Changed(const std::string& content, const std::wstring& text,
                              const wchar_t* key = Key::Composer) {
    // Starts from the values that the content already holds, because a value that is absent at
    // writing is removed. Setting the text on an empty set would delete the other managed frames
    // as well.
    const auto values = Read(content);
    MainOf(values).SetString(key, text);
    return values;
}

std::string Retagged(const std::string& content, const std::wstring& text = L"C", const wchar_t* key = Key::Composer) {
    return Written(content, Changed(content, text, key));
}

/// Says where, in place of printing whole files.
testing::AssertionResult Same(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    // The search stops at the end of the shorter string, where substr yields an empty text and
    // does not throw. For "abc" against "abcd" the offset is 3, and the message shows an empty
    // text for "d".
    const std::size_t at = std::ranges::mismatch(actual, expected).in1 - actual.begin();
    return testing::AssertionFailure() << actual.size() << " bytes for " << expected.size() << "; at " << at << ": "
                                       << testing::PrintToString(actual.substr(at, 40)) << " for "
                                       << testing::PrintToString(expected.substr(at, 40));
}

const std::string Composer = Frame3("TCOM", Text("C"));
// The payload holds FF FB, which looks like the start of an MPEG audio frame, and FF 00, a pair
// that undoing unsynchronisation shortens. A frame that is not carried over byte for byte
// therefore shows.
const std::string Private = Frame3("PRIV", "owner\0\xFF\xFB\xFF\0"s);

TEST(Id3Writing, TagsAndUntagsAPlainStream) {
    const std::string title(40, 't');
    const auto values = NoValues();
    const CPropertyHelper main = MainOf(values);
    main.SetString(Key::Album, L" Al\t");
    main.SetString(Key::Title, std::wstring(40, L't'));
    // An empty text is a value and gives an empty TPE1 frame, whereas a key that is not set gives
    // no frame.
    main.SetString(Key::Creator, L"");
    main.SetString(Key::Genre, L"Rock");
    main.SetLong(Key::TrackNumber, 255);
    main.SetLong(Key::ProductionYear, 2006);
    // The duration is in seconds and TLEN in milliseconds. The product, 3,000,000,000, is beyond a
    // signed 32-bit number.
    main.SetLong(Key::Duration, 3'000'000);
    // Unlike the album, the comment keeps its leading blank in the frame. The block's copy starts
    // without it.
    main.SetString(Key::Comment, L" " + std::wstring(40, L't'));

    const std::string frames = Frame3("TALB", Text("Al")) + Frame3("TIT2", Text(title)) + Frame3("TPE1", Text("")) +
                               Frame3("TCON", Text("Rock")) + Frame3("TRCK", Text("255")) +
                               Frame3("TYER", Text("2006")) + Frame3("TLEN", Text("3000000000")) +
                               Frame3("COMM", Comment("eng", " " + title));
    // The block has fixed fields: 40 letters of title are cut to 30, and the comment gets 28
    // because the track number takes the last two of its 30 bytes. 255 is the highest track that
    // fits in a byte, and 17 is the ID3v1 number for Rock.
    const V1 block{title.substr(0, 30), "", "Al", "2006", title.substr(0, 28), 255, 17};
    const std::string tagged = Written(Audio, values);
    EXPECT_TRUE(Same(tagged, Tag(3, frames, 1024) + Audio + block.Block()));

    const auto again = StreamOver(tagged);
    // With writing and resizing refused, success proves that the second write of equal values
    // changes nothing at all.
    again->before = [](Call call) { return call == Call::Write || call == Call::SetSize ? E_ACCESSDENIED : S_OK; };
    EXPECT_OK(Write(again, values));

    // With no value left to store, the tag goes together with its padding, and so does the block.
    // Untagged audio does not gain an empty tag.
    EXPECT_TRUE(Same(Written(Tag(3, Composer, 500) + Audio + block.Block(), NoValues()), Audio));
    EXPECT_TRUE(Same(Written(Audio, NoValues()), Audio));

    // The MIME type among the values decides as well: audio named as another type is left as it
    // is.
    main.SetString(Key::MimeType, L"audio/wav");
    const auto other = StreamOver(Audio);
    EXPECT_HR(S_FALSE, Write(other, values));
    EXPECT_TRUE(Same(ContentOf(other), Audio));
}

TEST(Id3Writing, TheBlockLeavesOutWhatItCannotHoldAndSparesLookalikes) {
    const auto values = NoValues();
    MainOf(values).SetString(Key::Title, L"T");
    MainOf(values).SetString(Key::Genre, L"rock");
    MainOf(values).SetLong(Key::TrackNumber, 300);
    MainOf(values).SetLong(Key::ProductionYear, 9999);
    // Track 300 does not fit in a byte, and "rock" does not get the number that "Rock" gets. The
    // old artist goes too, since the values have none.
    EXPECT_TRUE(Written(Audio + V1{"old", "A"}.Block(), values).ends_with(Audio + V1{"T"}.Block()));

    // In both texts "TAG" stands exactly 128 bytes from the end, where a block would begin. The
    // first has 8 + 123 = 131 bytes, so its last 128 start after "APE". The second has 6 + 90 + 8
    // + 24 = 128, with a 32-byte APE footer at its end. The new block must go behind them, not
    // over them.
    for (const std::string& ape : {"APETAGEX" + Noise(123), "TAGGER" + Noise(90) + "APETAGEX" + Noise(24)}) {
        EXPECT_TRUE(Written(Audio + ape, values).ends_with(Audio + ape + V1{"T"}.Block()));
    }
    // The same trap inside an appended tag: 118 bytes of frame data and a footer of 10 put "TAG"
    // 128 bytes from the end.
    const std::string frame = Frame4("PRIV", "TAG" + Noise(115));
    EXPECT_THAT(Written(Audio + TagWithFooter(frame), values), testing::HasSubstr(frame));
}

TEST(Id3Writing, LeavesAnotherFormatAloneWhateverItsName) {
    // Packets of 188 bytes that begin with the sync byte 'G', as in an MPEG transport stream: 213
    // of them, 40,044 bytes.
    std::string transportStream;
    while (transportStream.size() < 40'000) transportStream += 'G' + Noise(187);
    const auto values = Changed(Audio, L"T", Key::Title);
    // Four of these contain the real audio further in, so finding audio somewhere is not enough to
    // make a stream taggable. The id3 chunk in the RIFF file even holds a proper tag, whose 99
    // bytes are the chunk size 0x63.
    for (const std::string& content :
         {"\0\0\0\x18"s + "ftypM4A " + Audio, "RIFF\0\0\1\0WAVEid3 \x63\0\0\0"s + Tag(3, Composer, 99) + Audio,
          transportStream, "fLaC" + Audio, std::string(1024, '\0') + Audio}) {
        const auto stream = StreamOver(content);
        EXPECT_HR(S_FALSE, Write(stream, values));
        EXPECT_TRUE(Same(ContentOf(stream), content));
    }
}

TEST(Id3Writing, KeepsWhatItDoesNotManage) {
    const std::string picture = Frame3("APIC", Noise(500'000) + "\xFF\xE0");
    const std::string old = Frame3("TCOM", Text("old"));
    // Sized so that the tag header, this frame's header, the noise and the composer's frame make
    // exactly 2048 bytes.
    const std::string filler = Frame3("PRIV", Noise(2048 - 20 - Composer.size()));
    // Flag 0x80 says compressed, which these bytes are not. The album cannot be read and so is
    // absent from the values, yet the frame must not be taken for a removed one.
    const std::string sealed = Frame3("TALB", "zipped", 0x80);
    // A 2.3 frame as stored under unsynchronisation: its size says 4, for FF FB FF 00, while six
    // bytes follow because each FF has a zero put after it.
    const std::string unsynchronised = "PRIV\0\0\0\4\0\0\xFF\0\xFB\xFF\0\0"s;
    // The third argument of Tag is the size of the whole tag with its header. A tag keeps its size
    // while the frames fit, and otherwise grows to the next multiple of 1024: one byte too few
    // turns 2047 into 2048, and a picture of some 500,000 bytes leads to 489 * 1024 = 500,736, as
    // 488 * 1024 is too small. A changed frame keeps its place, and a new one goes behind the
    // others.
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"in place", Tag(3, old + Private, 300), Tag(3, Composer + Private, 300)},
        {"2.2", Tag(2, Frame2("PIC", "p"), 99), Tag(2, Frame2("PIC", "p") + Frame2("TCM", Text("C")), 99)},
        {"not at the start", "\0\0\0\0"s + Tag(3, Private), "\0\0\0\0"s + Tag(3, Private + Composer, 1024)},
        {"exact fit", Tag(3, filler, 2048), Tag(3, filler + Composer, 2048)},
        {"a byte short", Tag(3, filler, 2047), Tag(3, filler + Composer, 2048)},
        {"cover art", Tag(3, picture), Tag(3, picture + Composer, 489 * 1024)},
        {"unreadable frame", Tag(3, sealed, 99), Tag(3, sealed + Composer, 99)},
        {"discardable frames", Tag(3, Frame3("ETCO", "x", 0x8000) + Frame3("TCOM", Text("old"), 0x8020), 99),
         Tag(3, Composer, 99)},
        {"extended header", Tag(3, "\0\0\0\6\0\0\0\0\0\0"s + old, 99, 0x60), Tag(3, Composer, 99, 0x20)},
        {"footer", TagWithFooter(old), Tag(4, Composer, 20 + old.size())},
        {"footer that is not there", Tag(4, old, 0, 0x10), Tag(4, Composer, 10 + old.size())},
        {"unsynchronised", Tag(3, unsynchronised, 99, 0x80), Tag(3, unsynchronised + Composer, 99, 0x80)},
        {"unsynchronised without need", Tag(3, old, 99, 0x80), Tag(3, Composer, 99)},
    };
    // The flags follow the content. Rewriting drops the extended header (0x40) but keeps the
    // experimental bit (0x20), and unsynchronisation (0x80) stays just where a frame needs it.
    // Frames marked 0x8000, to be discarded when the tag is altered, do not survive. No block
    // appears at the end, as a composer alone gives it nothing to hold.
    for (const auto& [what, before, after] : cases) EXPECT_TRUE(Same(Retagged(before + Audio), after + Audio)) << what;
}

TEST(Id3Writing, AFrameWhoseValueIsUnchangedStaysAsItIs) {
    // Each of these holds more than the value read from it, or holds it in another form: a track
    // total, a second artist, a month and day, 999 milliseconds beyond a whole second. Composing
    // the frames anew from the values would lose that.
    const std::string frames = Frame4("TRCK", Text("3/12")) + Frame4("TPE1", "\3A\0B"s) + Frame4("TCON", Text("(17)")) +
                               Frame4("TDRC", Text("2011-05-06")) + Frame4("TLEN", Text("185999")) +
                               Frame4("TIT2", Text(" ")) + Frame4("COMM", "\2eng\0\0\0x"s);
    EXPECT_TRUE(Retagged(Tag(4, frames, 500) + Audio).starts_with(Tag(4, frames + Composer, 500) + Audio));
}

TEST(Id3Writing, TheYearGoesWhereTheTagKeepsIt) {
    const auto values = NoValues();
    MainOf(values).SetLong(Key::ProductionYear, 1999);
    // A 2.4 tag that carries both year frames must have both changed, or they would contradict
    // each other. With neither present, TDRC is the one to add.
    const auto both = [](const char* year) { return Frame4("TDRC", Text(year)) + Frame4("TYER", Text(year)); };
    EXPECT_TRUE(Written(Tag(4, "", 99) + Audio, values).starts_with(Tag(4, Frame4("TDRC", Text("1999")), 99)));
    EXPECT_TRUE(Written(Tag(4, both("2011"), 99) + Audio, values).starts_with(Tag(4, both("1999"), 99)));
    EXPECT_TRUE(Same(Written(Tag(4, both("2011")) + Audio, NoValues()), Audio));
}

TEST(Id3Writing, ATextIsValidForItsVersionAndReadsBackTheSame) {
    // In 2.2 and 2.3 a text beyond Latin-1 becomes UTF-16 with a byte order mark: ł is U+0142,
    // stored as 42 01. U+0080 goes that way too, although it is below 256. In 2.4, UTF-8 serves
    // for Яя, but 中中 and the lone surrogate, which UTF-8 cannot express, are UTF-16.
    const struct {
        char version;
        // In 2.4 the mark FF FE would look like the start of audio, so it is stored as FF 00 FE
        // with frame flag 0x02. The FF 00 that ends "ÿ" is harmless by itself, but under the tag
        // flag 0x80 a reader would drop its zero, so another is put in.
        int tagFlags;
        std::wstring text;
        std::string frame;
    } cases[] = {
        {3, 0, L"é", Frame3("TCOM", Text("\xE9"))},
        {3, 0, L"ł", Frame3("TCOM", "\1\xFF\xFE\x42\1\0\0"s)},
        {3, 0, L"€", Frame3("TCOM", "\1\xFF\xFE\xAC\x20\0\0"s)},
        {3, 0, L"\x80", Frame3("TCOM", "\1\xFF\xFE\x80\0\0\0"s)},
        {2, 0, L"Я", Frame2("TCM", "\1\xFF\xFE\x2F\4\0\0"s)},
        {4, 0, L"Яя", Frame4("TCOM", "\3Яя\0"s)},
        {4, 0, L"中中", Frame4("TCOM", "\1\xFF\0\xFE\x2D\x4E\x2D\x4E\0\0"s, 0x02)},
        {4, 0, L"\xD800", Frame4("TCOM", "\1\xFF\0\xFE\0\xD8\0\0"s, 0x02)},
        {4, 0, L"ÿ", Frame4("TCOM", Text("\xFF"))},
        {4, 0x80, L"ÿ", Frame4("TCOM", Text("\xFF\0"s), 0x02)},
    };
    for (const auto& [version, tagFlags, text, frame] : cases) {
        const std::string written = Retagged(Tag(version, "", 99, tagFlags) + Audio, text);
        EXPECT_TRUE(Same(written, Tag(version, frame, 99, tagFlags) + Audio));
        EXPECT_EQ(MainOf(Read(written)).GetString(Key::Composer), text);
    }
    // In a genre frame "(17)" means number 17, so these literal texts must be stored in a form
    // that does not read back as a reference.
    for (const wchar_t* genre : {L"(17)", L"(Post) Rock", L"((x", L"(x)"}) {
        EXPECT_EQ(MainOf(Read(Retagged(Audio, genre, Key::Genre))).GetString(Key::Genre), genre);
    }
}

TEST(Id3Writing, ACommentKeepsItsLanguageAndItsNeighbours) {
    // The comment that counts is the one in English, in either case, and without a description.
    // The French one and the described one come first and must be passed over.
    const std::string others = Frame3("COMM", Comment("fra", "oui")) + Frame3("COMM", Comment("eng", "3", "d"));
    const std::string song = Tag(3, others + Frame3("COMM", Comment("ENG", "yes")), 99) + Audio;
    // The description and the text each have their own byte order mark, even though the
    // description is empty.
    const std::string wide = Frame3("COMM", "\1ENG\xFF\xFE\0\0\xFF\xFE\x2F\4\0\0"s);
    EXPECT_TRUE(Retagged(song, L"Я", Key::Comment).starts_with(Tag(3, others + wide, 99)));
    EXPECT_TRUE(Same(Written(song, NoValues()), Tag(3, others, 99) + Audio));
}

TEST(Id3Writing, NeverWritesOverACommentFrameWithADescription) {
    const std::string loudness = Frame3("COMM", Comment("eng", " 0000022E 0000025B", "iTunNORM"));
    const std::string unended = Frame3("COMM", "\0engno end"s);
    const std::string note = Frame3("COMM", Comment("eng", "My note"));
    // None of these frames is the plain comment: one is described, one has a description that
    // never ends, one is marked compressed. A new comment gets a frame of its own, and removing
    // the comment leaves the stream as it was.
    for (const std::string& others : {loudness, loudness + unended, Frame3("COMM", Comment("eng", "x"), 0x80)}) {
        const std::string song = Tag(3, others, 200) + Audio;
        EXPECT_TRUE(Retagged(song, L"My note", Key::Comment).starts_with(Tag(3, others + note, 200)));
        EXPECT_TRUE(Same(Written(song, NoValues()), song));
    }
}

TEST(Id3Writing, AnAppendedTagGoesOnlyWhenItsFramesAreAtTheStart) {
    const std::string appended = TagWithFooter(Private);
    const std::string other = Frame4("PRIV", "other");
    const std::string moved = Tag(4, Private + Composer, 1024);
    // Frame flag 0x0080 has no meaning in 2.4, so this tag cannot be understood and has to stay
    // where it is.
    const std::string broken = TagWithFooter(Frame4("PRIV", "x", 0x0080));
    // The appended tag may go once its frames are in the leading tag. That holds when there is no
    // leading tag, or one that is empty or has the same frames, but not when the leading one has
    // other frames or another version. A moved tag stays 2.4, whereas a new one is 2.3.
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"alone", Audio + appended, moved + Audio},
        {"in a short stream", Audio.substr(0, 8) + appended, moved + Audio.substr(0, 8)},
        {"without audio", appended, moved},
        {"merged", Tag(4, "", 1024) + Audio + appended, moved + Audio},
        {"a copy", Tag(4, Private) + Audio + appended, moved + Audio},
        {"at odds", Tag(4, other) + Audio + appended, Tag(4, other + Composer, 1024) + Audio + appended},
        {"of another version", Tag(3, "", 99) + Audio + appended, Tag(3, Composer, 99) + Audio + appended},
        {"unreadable", Audio + broken, Tag(3, Composer, 1024) + Audio + broken},
    };
    for (const auto& [what, before, after] : cases) EXPECT_TRUE(Same(Retagged(before), after)) << what;

    const std::string title = Frame4("TIT2", Text("T"));
    const std::string block = V1{"T"}.Block();
    // An appended tag is also found in front of a block, which stays the last thing in the stream.
    EXPECT_TRUE(Same(Retagged(Audio + TagWithFooter(title) + block), Tag(4, title + Composer, 1024) + Audio + block));
}

TEST(Id3Writing, ARemovalThatAnAppendedTagWouldUndoFails) {
    // The leading tag is of another version, so the appended one stays, and its composer would still be read.
    const std::string song = Tag(3, Private, 99) + Audio + TagWithFooter(Frame4("TCOM", Text("C")));
    for (const std::wstring& composer : {std::wstring(), std::wstring(L" ")}) {
        const auto values = Read(song);
        ASSERT_EQ(MainOf(values).GetString(Key::Composer), L"C");
        // Removing the composer and setting a blank one come to the same: the "C" of the appended
        // tag would still be what is read.
        composer.empty() ? MainOf(values).Remove(Key::Composer) : MainOf(values).SetString(Key::Composer, composer);
        const auto stream = StreamOver(song);
        EXPECT_HR(E_FAIL, Write(stream, values));
        EXPECT_TRUE(Same(ContentOf(stream), song));
    }
}

TEST(Id3Writing, LeavesOutFramesOfSize0AndKeepsTheRest) {
    const std::string empty = Frame3("TENC", "") + Frame3("TCOP", "");
    // Cuts the two bare 10-byte frame headers apart, to have one before and one behind the frame
    // that is kept.
    const std::string song = Tag(3, empty.substr(0, 10) + Private + empty.substr(10), 500) + Audio;
    EXPECT_TRUE(Same(Retagged(song), Tag(3, Private + Composer, 500) + Audio));
    // Dropping empty frames is no reason to write: with unchanged values they stay.
    EXPECT_TRUE(Same(Written(song, Read(song)), song));
}

TEST(Id3Writing, ATagThatCannotBeRewrittenLeavesTheWholeStreamAlone) {
    // In the row with 2.3 sizes, the picture has 307 bytes, stored as 01 33. Read as a 2.4 size of
    // seven bits per byte, that is 128 + 51 = 179, which lands among the zeros and looks like
    // padding, so the composer behind it would be lost. In the last row the frame alone fills 16
    // MiB, and the title finds no room.
    const std::pair<const char*, std::string> tags[] = {
        {"unknown flag", Tag(3, Composer, 0, 0x01)},
        {"unknown version", Tag(5, Composer)},
        {"longer than the stream", Tag(3, Composer, 20'000).substr(0, 99)},
        {"reaching into the audio", Tag(3, Composer, 999).substr(0, 99)},
        {"2.3 sizes in 2.4", Tag(4, Frame3("APIC", std::string(300, '\0') + "picture") + Composer)},
        {"no room below the limit", Tag(3, Frame3("APIC", std::string((16 << 20) - 10, 'p')))},
    };
    const auto values = Changed(Audio, L"T", Key::Title);
    for (const auto& [what, tag] : tags) {
        const auto stream = StreamOver(tag + Audio);
        EXPECT_HR(E_FAIL, Write(stream, values)) << what;
        // The block could have been added without touching the tag, but half a write counts as
        // none.
        EXPECT_TRUE(Same(ContentOf(stream), tag + Audio)) << what;
    }
}

/// Writes that grow a tag, cut one out, change one in place, and add a block.
std::vector<std::pair<std::string, ComPtr<IKVCFMetaData>>> SingleEdits() {
    const auto composer = Changed(Audio, L"C");
    const std::string title = Tag(3, Frame3("TIT2", Text("T"))) + Audio;
    // A composer has no place in the block, so just the tag changes. The last title is already in
    // its tag, and just the block is added.
    return {{Tag(3, Private) + Audio, composer},
            {Tag(3, Composer, 99) + Audio, NoValues()},
            {Tag(3, Private, 5000) + Audio, composer},
            {title, Read(title)}};
}

TEST(Id3Writing, AnyOneFailureOfTheStreamIsReportedAndUndone) {
    for (const auto& [content, values] : SingleEdits()) {
        const std::string goal = Written(content, values);
        for (const Call failing : {Call::Write, Call::SetSize, Call::Read, Call::Seek, Call::Stat}) {
            // Turn n lets n calls of the kind pass and fails the next: left reaches 0 there and is
            // negative afterwards, so the undoing meets no second failure. With three writes,
            // turns 0 to 2 fail one each, and turn 3 ends with left at 0, which stops the loop
            // after an undisturbed run.
            for (int turn = 0, left = -1; left < 0; ++turn) {
                left = turn;
                const auto stream = StreamOver(content);
                stream->maxTransfer = 3000;  // So that a piece can fail half written.
                stream->before = [&](Call call) { return call == failing && left-- == 0 ? STG_E_MEDIUMFULL : S_OK; };
                const HRESULT result = Write(stream, values);

                SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(failing) << ", turn " << turn);
                const bool isChange = failing == Call::Write || failing == Call::SetSize;
                if (isChange) {
                    ASSERT_HR(left < 0 ? STG_E_MEDIUMFULL : S_OK, result);
                }
                // The other calls can still fail when the one writer that had work to do is done.
                const bool isDone = SUCCEEDED(result) || (!isChange && ContentOf(stream) == goal);
                ASSERT_TRUE(Same(ContentOf(stream), isDone ? goal : content));
            }
        }
    }
}

TEST(Id3Writing, AWriteOfSeveralEditsMakesAllOrNone) {
    // The block takes the new title in place, and the tag, which has no room for it, must grow. An appended tag moves
    // to the start, and the block is added.
    const std::string old = Frame3("TIT2", Text("Old"));
    for (const std::string& song :
         {Tag(3, old) + Audio + V1{"Old"}.Block(), Audio + TagWithFooter(Frame4("TIT2", Text("Old")))}) {
        const auto values = Changed(song, L"A longer title", Key::Title);
        const std::string goal = Written(song, values);

        // A full disk: the file may grow, but a byte beyond its old end cannot be stored.
        const auto full = StreamOver(song);
        // Growing by SetSize succeeds here, so the lack of space shows up late, at the first write
        // beyond the old end.
        full->before = [&](Call call) {
            return call == Call::Write && full->position >= song.size() ? STG_E_MEDIUMFULL : S_OK;
        };
        EXPECT_HR(STG_E_MEDIUMFULL, Write(full, values));
        EXPECT_TRUE(Same(ContentOf(full), song));

        for (const Call failing : {Call::Write, Call::SetSize, Call::Read, Call::Seek, Call::Stat}) {
            for (int turn = 0, left = -1; left < 0; ++turn) {
                left = turn;
                const auto stream = StreamOver(song);
                stream->before = [&](Call call) { return call == failing && left-- == 0 ? STG_E_WRITEFAULT : S_OK; };
                const HRESULT result = Write(stream, values);

                SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(failing) << ", turn " << turn);
                // A read that fails can make a writer take a tag for audio, and so write it otherwise.
                if (failing == Call::Write || failing == Call::SetSize) {
                    ASSERT_HR(left < 0 ? STG_E_WRITEFAULT : S_OK, result);
                    ASSERT_TRUE(Same(ContentOf(stream), left < 0 ? song : goal));
                } else if (FAILED(result)) {
                    ASSERT_TRUE(Same(ContentOf(stream), song));
                }
            }
        }
    }
}

TEST(Id3Writing, AStreamThatTakesNothingIsAFailure) {
    for (const auto& [content, values] : SingleEdits()) {
        const auto stream = StreamOver(content);
        // Such a write reports success with no bytes taken. A loop that waits for the rest would
        // not end, so zero progress has to count as failure.
        stream->before = [&](Call call) {
            stream->maxTransfer = call == Call::Write ? 0 : MAXDWORD;
            return S_OK;
        };
        EXPECT_HR(E_FAIL, Write(stream, values));
        EXPECT_TRUE(Same(ContentOf(stream), content));
    }
}

TEST(Id3Writing, AFullDiskCostsNoAudioEvenWhenResizingSucceeds) {
    const auto stream = StreamOver(Audio);
    stream->maxTransfer = 100;
    bool isFull = false;  // From then on nothing can be written, so nothing can be put back either.
    stream->before = [&](Call call) {
        // The flag stays set once a write starts more than 500 bytes past the old end. By then no
        // original byte may have been overwritten, because shrinking the stream is the one way
        // back that still works.
        isFull |= call == Call::Write && stream->position > Audio.size() + 500;
        return call == Call::Write && isFull ? STG_E_MEDIUMFULL : S_OK;
    };
    EXPECT_HR(STG_E_MEDIUMFULL, Write(stream, Changed(Audio, L"C")));
    EXPECT_TRUE(Same(ContentOf(stream), Audio));
}

TEST(Id3Writing, AnAppendedTagOutlivesEveryFailure) {
    const std::string content = Audio + TagWithFooter(Private);
    const auto values = Changed(content, L"T", Key::Title);
    for (int turn = 0, left = -1; left < 0; ++turn) {
        left = turn;
        const auto stream = StreamOver(content);
        stream->before = [&](Call call) {
            // Writes and resizes share one counter, so the turns walk through both in the order in
            // which they occur.
            return (call == Call::Write || call == Call::SetSize) && left-- == 0 ? STG_E_WRITEFAULT : S_OK;
        };
        const HRESULT result = Write(stream, values);
        EXPECT_HR(left < 0 ? STG_E_WRITEFAULT : S_OK, result) << turn;
        // Asks for less than the old bytes: after a failure the stream may be between two states,
        // as long as the frame and the audio are in it somewhere.
        EXPECT_TRUE(ContentOf(stream).find(Private) != std::string::npos) << turn;
        EXPECT_TRUE(ContentOf(stream).find(Audio) != std::string::npos) << turn;
    }
}

TEST(Id3Writing, ADamagedFileIsTaggedOrLeftAlone) {
    const std::string texts = Frame3("TIT2", "\1\xFF\xFE\x2F\4"s) + Frame3("TCON", Text("(1)(2)")) +
                              Frame3("COMM", Comment("eng", "c", "d")) + Private;
    const std::string audio = Noise(300);
    // One sound for each version, with the rarer structures in them: an extended header, and a 2.4
    // frame whose flags 0x43 announce a group byte, a data length of 2 and unsynchronisation.
    for (const std::string& sound : {
             Tag(2, Frame2("TT2", Text("T")) + Frame2("COM", Comment("eng", "c")), 60) + audio,
             Tag(3, "\0\0\0\6\0\0\0\0\0\0"s + texts, 150, 0x40) + audio + V1{"T"}.Block(),
             Tag(4, Frame4("TALB", "g\0\0\0\2\3A"s, 0x43) + texts) + audio + TagWithFooter(texts),
         }) {
        ForEachDamagedCopy(ToBytes(sound), [](const Bytes& bytes) {
            const std::string content(bytes.begin(), bytes.end());
            const auto stream = StreamOver(content);
            const auto values = Changed(content, L"C");
            // Fixes the type, so that what the damaged bytes were read as does not turn the write
            // away.
            MainOf(values).SetString(Key::MimeType, L"audio/mpeg");
            // Compares with S_OK because S_FALSE is a success code too, but means that nothing was
            // written.
            if (Write(stream, values) == S_OK) {
                EXPECT_THAT(ContentOf(stream), testing::HasSubstr(Text("C")));
            } else {
                EXPECT_TRUE(Same(ContentOf(stream), content));
            }
        });
    }
}

}  // namespace
}  // namespace kvds::test
