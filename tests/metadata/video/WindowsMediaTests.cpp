#include "foundation/text/Text.h"
#include "support/Access.h"
#include "support/Extraction.h"
#include "support/TestStream.h"
#include "support/UriWriting.h"

namespace kvds::test {
namespace {

const std::wstring Song = FixturePath(L"video\\song.wma");
const std::wstring Film = FixturePath(L"video\\film.wmv");

TEST(WindowsMediaReader, ReadsTheAttributesAndTheAudioStream) {
    const auto song = ExtractFile(Song);
    EXPECT_VALUES(MainOf(song), {{"ContainerFormat", "ASF"},
                                 {"Duration", "3"},
                                 {"NumberOfTracks", "1"},
                                 {"Title", "Tide"},
                                 {"Creator", "Ada"},
                                 {"Album", "Shore"},
                                 {"Genre", "Folk"},
                                 {"ProductionYear", "1998"},
                                 {"TrackNumber", "7"},
                                 {"Composer", "Bo"},
                                 {"Director", "Cy"},
                                 {"Comment", "Live"}});
    // The assertion ends the test here if there is no stream, before stream 0 is used.
    ASSERT_EQ(StreamCountOf(song), 1);
    EXPECT_VALUES(StreamOf(song, 0), {{"StreamType", "AUDIO"},
                                      {"StreamFormat", "WMA"},
                                      {"SamplingRate", "48000"},
                                      {"NumberOfChannels", "2"},
                                      {"SampleSize", "16"}});
}

TEST(WindowsMediaReader, ListsVideoBeforeAudio) {
    // The bytes are those of film.wmv; the extension alone turns the container from ASF into
    // DVR_MS.
    const auto film = Extract(ReadBytes(Film), L"film.dvr-ms");
    EXPECT_VALUES(MainOf(film), {{"ContainerFormat", "DVR_MS"}, {"Title", Absent}, {"TrackNumber", Absent}});
    ASSERT_EQ(StreamCountOf(film), 2);
    EXPECT_VALUES(StreamOf(film, 0), {{"StreamFormat", "WMV"}, {"OriginalStreamNumber", "1"}, {"Resolution", "64x48"}});
    // The audio is stream 0 in the file and yet comes second, with its own number kept.
    EXPECT_VALUES(StreamOf(film, 1), {{"StreamFormat", "WMA"}, {"OriginalStreamNumber", "0"}});
}

TEST(WindowsMediaReader, ReadsNoMoreThanTheHeader) {
    const auto stream = Make<TestStream>(ReadBytes(Film), L"C:\\film.wmv");
    EXPECT_EQ(StreamCountOf(Extract(stream.Get())), 2);
    // Both streams have to be found within the first 8 KB.
    EXPECT_LT(stream->bytesRead, 8192u);
}

TEST(WindowsMediaReader, SurvivesDamagedFiles) {
    ExtractDamagedCopies(ReadBytes(Song), L"song.wma");
    ExtractDamagedCopies(ReadBytes(Film), L"film.wmv");
}

// Gives each test its own copy of the film and the metadata extracted from it. The members depend
// on one another from top to bottom, so their order matters: path needs the folder, metaData the
// path, and values the metadata. The folder is destroyed last.
class WindowsMediaWriter : public testing::Test {
protected:
    const TempFolder folder;
    const std::wstring path = folder.Write(L"film.wmv", ReadBytes(Film));
    const ComPtr<IKVCFMetaData> metaData = ExtractFile(path);
    // Changes made through this helper land in metaData, which the tests then pass on for writing.
    const CPropertyHelper values = MainOf(metaData);
};

TEST_F(WindowsMediaWriter, AddsAttributes) {
    const UniqueModule standIn = LoadWindowsMediaStandIn();
    // The space and the tab around the title are to be stripped before it is written.
    values.SetString(Key::Title, L" Bars\t");
    values.SetLong(Key::TrackNumber, 7);
    values.SetLong(Key::ProductionYear, 2006);
    ASSERT_OK(WriteToUri(path, metaData));
    EXPECT_VALUES(MainOf(ExtractFile(path)),
                  {{"Title", "Bars"}, {"TrackNumber", "7"}, {"ProductionYear", "2006"}, {"NumberOfVideoStreams", "1"}});
}

TEST_F(WindowsMediaWriter, TouchesNoFileThatItWasNotGivenExactly) {
    const UniqueModule standIn = LoadWindowsMediaStandIn();
    values.SetString(Key::Title, L"Bars");
    // The address ends in the same file name, but it is not a path, so nothing is written and the
    // result is S_FALSE.
    EXPECT_HR(S_FALSE, WriteToUri(L"http://localhost/film.wmv", metaData));
    // From here on the path is right and the type is spelled in capitals, which the writer does
    // not accept either.
    values.SetString(Key::MimeType, L"VIDEO/X-MS-WMV");
    EXPECT_HR(S_FALSE, WriteToUri(path, metaData));
    EXPECT_EQ(ReadBytes(path), ReadBytes(Film));
}

TEST_F(WindowsMediaWriter, FlushesNothingOnceAnAttributeIsRefused) {
    const UniqueModule standIn = LoadWindowsMediaStandIn();
    values.SetString(Key::Title, L"Bars");
    // 40,000 characters of two bytes each make 80,000 bytes, more than a 16-bit length can
    // express. The title before it is acceptable, but must not reach the file by itself.
    values.SetString(Key::Comment, std::wstring(40'000, L'x'));
    EXPECT_HR(S_FALSE, WriteToUri(path, metaData));
    EXPECT_EQ(ReadBytes(path), ReadBytes(Film));
}

TEST_F(WindowsMediaWriter, KeepsTheAttributesOfAHeaderThatItCannotRead) {
    // The header object opens with 16 bytes of identifier, 8 of size and 4 of count. The two
    // reserved bytes follow at 28 and 29.
    constexpr std::size_t SecondReservedByte = 29;
    const UniqueModule standIn = LoadWindowsMediaStandIn();
    Bytes song = ReadBytes(Song);
    // With this byte changed the header no longer counts as valid, so the extraction below does
    // not know the attributes the file holds. Writing just the new title could cost the others.
    song[SecondReservedByte] = 0;
    const std::wstring odd = folder.Write(L"odd.wma", song);
    const auto unread = ExtractFile(odd);
    MainOf(unread).SetString(Key::Title, L"Ebb");
    EXPECT_HR(S_FALSE, WriteToUri(odd, unread));
    // The comparison is with the changed bytes, not with the fixture.
    EXPECT_EQ(ReadBytes(odd), song);
}

TEST_F(WindowsMediaWriter, FailsCleanlyWithoutAWorkingEditor) {
    values.SetString(Key::Title, L"Bars");
    EXPECT_HR(S_FALSE, WriteToUri(path, metaData));
    EXPECT_EQ(ReadBytes(path), ReadBytes(Film));
}

TEST_F(WindowsMediaWriter, LeavesAValueThatTheFileCouldNotTakeInTheIndex) {
    const auto accessor = AccessorOf<IKVDSGetObjectMetaData>(path, Accessor::GetObjectMetaData);
    ComPtr<IKVCFMetaData> given;
    ASSERT_OK(accessor->GetObjectMetaData(ExtractAlways, &given));
    MainOf(given).SetString(Key::Title, L"Bars");
    ASSERT_OK(Query<IKVDSSetObjectMetaData>(accessor)->SetObjectMetaData(WriteIntoContent, given.Get()));
    EXPECT_EQ(ReadBytes(path), ReadBytes(Film));

    ComPtr<IKVCFMetaData> again;
    // The file is extracted anew and the result stored, yet the title kept in the index must
    // survive and appear beside the extracted values.
    ASSERT_OK(accessor->GetObjectMetaData(ExtractAlways | StoreExtracted, &again));
    EXPECT_VALUES(MainOf(again), {{"Title", "Bars"}, {"NumberOfVideoStreams", "1"}});
}

TEST_F(WindowsMediaWriter, AddsNoAlbumThatOnlyTheFolderLends) {
    const UniqueModule standIn = LoadWindowsMediaStandIn();
    const std::wstring trip = folder / L"Trip";
    const std::wstring harbour = folder / L"Harbour";
    // The folder has to exist before the move, as MoveFileW creates none. After it, path no longer
    // names a file.
    ASSERT_TRUE(CreateDirectoryW(trip.c_str(), nullptr));
    ASSERT_TRUE(MoveFileW(path.c_str(), (trip + L"\\film.wmv").c_str()));
    // Goes through one round of reading, changing and writing back, as a client would. Without an
    // album argument the metadata goes back with whatever album it came with, and the file must
    // not gain one. The assertions leave this function, not the test.
    const auto retag = [&](const std::wstring& film, const wchar_t* title, const std::wstring& album = {}) {
        const auto accessor = AccessorOf<IKVDSGetObjectMetaData>(film, Accessor::GetObjectMetaData);
        ComPtr<IKVCFMetaData> given;
        ASSERT_OK(accessor->GetObjectMetaData(ExtractAlways, &given));
        MainOf(given).SetString(Key::Title, title);
        if (!album.empty()) MainOf(given).SetString(Key::Album, album);
        ASSERT_OK(Query<IKVDSSetObjectMetaData>(accessor)->SetObjectMetaData(WriteIntoContent, given.Get()));
        const std::string written = album.empty() ? Absent : ToUtf8(album);
        // The file itself is read again here, so a value that merely stands in the index does not
        // count.
        EXPECT_VALUES(MainOf(ExtractFile(film)), {{"Title", ToUtf8(title)}, {"Album", written}});
    };

    // Written again and again, and again once the folder has another name.
    for (const wchar_t* title : {L"Bars", L"Bars", L"Tide"}) retag(trip + L"\\film.wmv", title);
    ASSERT_TRUE(MoveFileW(trip.c_str(), harbour.c_str()));
    retag(harbour + L"\\film.wmv", L"Bars");
    // Trip is no longer the folder's name, so the album counts as given and is written. The last
    // call replaces it with Harbour, which must be written too although the folder has that name.
    retag(harbour + L"\\film.wmv", L"Bars", L"Trip");
    retag(harbour + L"\\film.wmv", L"Bars", L"Harbour");
}

}  // namespace
}  // namespace kvds::test
