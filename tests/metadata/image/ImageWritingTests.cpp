/*
 * Writes single properties into pictures on disk and checks the file byte by byte or by reading it
 * again. A test opens a picture through the fixture, which stores it in a folder and extracts its
 * values, then changes a value and writes, and finally expects either the new value or the
 * untouched original. JPEG files are checked down to their Exif structure. For other formats,
 * fakes stand in for some GDI+ functions, so a test decides what a save yields and whether it
 * succeeds.
 */
#include <filesystem>

#include "Pictures.h"
#include "foundation/FileTime.h"
#include "metadata/image/ImageMetaDataFactory.h"
#include "metadata/image/JpegHead.h"
#include "support/Access.h"
#include "support/Extraction.h"
#include "support/TestStream.h"
#include "support/UriWriting.h"

namespace kvds::test {
namespace {

using namespace std::string_view_literals;

/// A picture alone in a folder, and its metadata as it first read.
class ImageWriter : public testing::Test {
protected:
    // Can be called repeatedly in a test: it replaces the file of that name and reads the values
    // afresh, which discards changes made by earlier writes.
    void Open(Bytes content, const std::wstring& name = L"photo.jpg") {
        original = std::move(content);
        path = folder.Write(name, original);
        metaData = ExtractFile(path);
    }

    // Changes one value among those read by Open and writes them all. The change stays in metaData
    // for later calls.
    HRESULT Write(const wchar_t* key, const std::wstring& text, GdiPlusApi gdiPlus = {}) {
        MainOf(metaData).SetString(key, text);
        CMediaMetaData source(metaData.Get());
        const HRESULT result = CImageMetaDataFactory(std::move(gdiPlus)).WriteToUri(Bstr(path).Get(), source);
        // Counts the directory entries after success and failure alike: just the picture may be
        // there, so a temporary copy has to be gone by then.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "a draft was left";
        return result;
    }

    bool IsUntouched() const { return ReadBytes(path) == original; }

    const TempFolder folder;
    std::wstring path;
    // The content given to the last Open, not what the file holds now.
    Bytes original;
    ComPtr<IKVCFMetaData> metaData;
};

TEST_F(ImageWriter, WritesAllFourValuesAndRemovesThemAgain) {
    Open(Picture(L"plain.jpg"));
    const auto values = MainOf(metaData);
    values.SetString(Key::Title, L" \tFog ");
    values.SetString(Key::Comment, L"");
    values.SetString(Key::Creator, L"Zoë Åberg");
    // Exif stores whole seconds, so the 0.9999999 s at the end is cut off and not rounded up.
    values.SetDateTime(Key::CreationTime, FromTicks(128081460309999999));
    ASSERT_OK(WriteToUri(path, metaData));
    EXPECT_VALUES(
        MainOf(ExtractFile(path)),
        {{"Title", "Fog"}, {"Comment", ""}, {"Creator", "Zoë Åberg"}, {"CreationTime", "128081460300000000"}});

    // Unary plus turns the keys into plain pointers, which gives the braced list a single element
    // type.
    for (const wchar_t* key : {+Key::Title, +Key::Comment, +Key::Creator, +Key::CreationTime}) values.Remove(key);
    ASSERT_OK(WriteToUri(path, metaData));
    EXPECT_VALUES(MainOf(ExtractFile(path)),
                  {{"Title", Absent}, {"Comment", Absent}, {"Creator", Absent}, {"CreationTime", Absent}});
    // An address that is not a file is declined with S_FALSE, not reported as a failure.
    EXPECT_HR(S_FALSE, WriteToUri(L"http://localhost/photo.jpg", metaData));
}

TEST_F(ImageWriter, DoesNotGrowTheFileWithEveryEdit) {
    Open(Picture(L"intel.jpg"));
    ASSERT_OK(Write(Key::Title, L"The first title"));
    const Bytes once = ReadBytes(path);
    for (const wchar_t* title : {L"A second, longer title", L"3rd", L"The first title"})
        ASSERT_OK(Write(Key::Title, title));
    // Returning to the first title gives the very same bytes, so the space taken by the first edit
    // is used again by the later ones.
    EXPECT_EQ(ReadBytes(path), once);
}

TEST_F(ImageWriter, KeepsWhatAnotherProgramAppendedToOurDirectory) {
    Open(Picture(L"motorola.jpg"));
    ASSERT_OK(Write(Key::Title, L"First title"));
    Bytes bytes = ReadBytes(path);
    // The two bytes before "Exif" are the segment's length, high byte first. It counts itself, so
    // its own position plus its value is the end of the segment, where the foreign bytes go in.
    const std::size_t length = OffsetOf(bytes, "Exif") - 2;
    const Bytes theirs(256, 'x');
    bytes.insert(bytes.begin() + length + (bytes[length] << 8 | bytes[length + 1]), theirs.begin(), theirs.end());
    // Adds 1 to the high byte, and so 256 to the length, which is just what was inserted. This has
    // to follow the insertion, whose position is worked out from the old length.
    ++bytes[length];

    Open(bytes);
    ASSERT_OK(Write(Key::Title, L"Second title"));
    // The foreign data must stay at its offset, because Exif refers to data by its distance from
    // the start of the structure.
    EXPECT_EQ(OffsetOf(ReadBytes(path), "xxxxxxxx"), OffsetOf(original, "xxxxxxxx"));
}

TEST_F(ImageWriter, LeavesAloneWhatItDidNotReadOrNeedNotChange) {
    // An artist of a type that we do not read, and a date that is none.
    const Bytes odd = Overwritten(Picture(L"motorola.jpg"), "\x01\x3B\0\x02"sv, "\x01\x3B\0\x07"sv);
    Open(Overwritten(odd, "2006:11:16", "0000:00:00"));
    // The added blank is trimmed, so the comment equals the one in the file and no write is due.
    // The unread artist must not be removed merely because the values have none.
    EXPECT_OK(Write(Key::Comment, L"Harbour at dawn "));
    EXPECT_TRUE(IsUntouched());
}

TEST_F(ImageWriter, GivesTheFilesTimeToAnUnsetClockButNotForADateInAnotherForm) {
    // A date of zeros says that the camera's clock was not set, and the given time replaces it.
    // The other text cannot be read as a time either, but it does hold a date and must stay.
    for (const auto& [date, expected] : {std::pair{"2006-11-16 10.20.30", "2006-11-16 10.20.30"},
                                         std::pair{"0000:00:00 00:00:00", "2020:01:01 00:00:00"}}) {
        Open(Overwritten(Picture(L"intel.jpg"), "2006:11:16 10:20:30", date));
        MainOf(metaData).SetDateTime(Key::CreationTime, FromTicks(132223104000000000));
        ASSERT_OK(Write(Key::Title, L"Fog"));
        const auto written = Make<TestStream>(ReadBytes(path), path);
        const auto head = ReadJpegHead(CStreamWrapper(written.Get()));
        // Takes the text of field 0x0132 straight from the file, since extraction would not show a
        // date that it cannot read.
        EXPECT_EQ(std::get<std::string>(head->exif->Find(0x0132).value()), expected);
    }
}

TEST_F(ImageWriter, WritesTheCreationTimeThatTheCallerGivesAndNoOtherTime) {
    Open(Picture(L"plain.jpg"));
    const auto accessor = AccessorOf<IKVDSGetObjectMetaData>(path, Accessor::GetObjectMetaData);
    ComPtr<IKVCFMetaData> given;
    const auto read = [&] {
        ASSERT_OK(accessor->GetObjectMetaData(ExtractAlways, &given));
        // The picture holds no date, so the time seen here comes from the file itself. Writing it
        // back must not turn it into the date of the photo.
        ASSERT_TRUE(MainOf(given).Has(Key::CreationTime));
    };
    const auto retag = [&](const wchar_t* title, std::optional<FILETIME> time = std::nullopt) {
        MainOf(given).SetString(Key::Title, title);
        if (time) MainOf(given).SetDateTime(Key::CreationTime, *time);
        ASSERT_OK(Query<IKVDSSetObjectMetaData>(accessor)->SetObjectMetaData(WriteIntoContent, given.Get()));
    };
    const auto expectNoDate = [&](const char* title) {
        EXPECT_VALUES(MainOf(ExtractFile(path)), {{"Title", title}, {"CreationTime", Absent}});
    };

    // Every write replaces the file. A tag editor may write what it read twice, and other programs change the times.
    read();
    retag(L"Fog");
    expectNoDate("Fog");
    // Writes the same values again without a new read, although the file has been replaced in the
    // meantime.
    retag(L"Fog");
    expectNoDate("Fog");
    SetLastWriteTime(path, FromTicks(132223104000000000));
    read();
    retag(L"Bars");
    expectNoDate("Bars");
    read();
    retag(L"Bars");
    expectNoDate("Bars");

    read();
    // This time differs from the one that was read, so it is the caller's own and goes into the
    // picture.
    retag(L"Fog", FromTicks(128081460300000000));
    EXPECT_VALUES(MainOf(ExtractFile(path)), {{"Title", "Fog"}, {"CreationTime", "128081460300000000"}});
}

TEST_F(ImageWriter, RefusesWhatWouldNotReadBack) {
    // A JPEG segment ends at 65,535 bytes because its length has 16 bits. The long title would
    // leave 535 of them for all the rest of the Exif data.
    for (const std::wstring& title : {std::wstring(L"夜明けの港"), std::wstring(65'000, L'x')}) {
        Open(Picture(L"intel.jpg"));
        EXPECT_HR(E_FAIL, Write(Key::Title, title));
        EXPECT_TRUE(IsUntouched());
    }
}

TEST_F(ImageWriter, RefusesAFileWhoseStructureIsInDoubt) {
    const Bytes photo = Picture(L"motorola.jpg");
    Bytes twoSegments = photo;
    // A second Exif segment of length 10: two bytes of length, six of "Exif" with its zeros, and
    // two of content. It goes in 4 bytes before "Photoshop 3.0", ahead of that segment's marker
    // and length.
    const Bytes continuation = ToBytes(
        "\xFF\xE1\0\x0A"
        "Exif\0\0ab"sv);
    twoSegments.insert(twoSegments.begin() + OffsetOf(photo, "Photoshop 3.0") - 4, continuation.begin(),
                       continuation.end());
    // Next to the doubled segment: a first directory moved to offset 0xFF00, a file cut off behind
    // its Exif data, and a PNG.
    const Bytes cases[] = {twoSegments, Overwritten(photo, "MM\0*"sv, "MM\0*\0\0\xFF\0"sv),
                           Bytes(photo.begin(), photo.begin() + OffsetOf(photo, "Photoshop 3.0")),
                           Picture(L"picture.png")};
    for (const Bytes& content : cases) {
        Open(content);
        // States JPEG for each case, so that the PNG arrives with a type that its content
        // contradicts.
        MainOf(metaData).SetString(Key::MimeType, L"image/jpeg");
        EXPECT_HR(E_FAIL, Write(Key::Title, L"Fog"));
        EXPECT_TRUE(IsUntouched());
    }
}

TEST_F(ImageWriter, LeavesAProtectedOrBusyFile) {
    Open(Picture(L"intel.jpg"));
    for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
        // The other handle shares reading and writing but not deletion, which keeps Windows from
        // replacing the file while it is open. It is closed at the end of each turn.
        const UniqueHandle other(
            CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_HR(E_FAIL, Write(Key::Title, L"Fog"));
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_HR(E_ACCESSDENIED, Write(Key::Title, L"Fog"));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(IsUntouched());
}

TEST_F(ImageWriter, EitherRetitlesADamagedJpegOrLeavesIt) {
    ForEachDamagedCopy(
        Picture(L"intel.jpg"),
        [&](const Bytes& damaged) {
            Open(damaged);
            // Taken before the write, so that the comparison covers every value: a retitled file
            // may differ in its title and in nothing else.
            Values expected = ValuesOf(MainOf(metaData));
            expected["Title"] = "Fog";
            if (SUCCEEDED(Write(Key::Title, L"Fog"))) {
                EXPECT_EQ(ValuesOf(MainOf(ExtractFile(path))), expected);
            } else {
                EXPECT_TRUE(IsUntouched());
            }
        },
        50);
}

/// A GDI+ that takes any property, and whose saving yields the picture and the status.
GdiPlusApi SavingAs(const wchar_t* picture, Gdiplus::Status status) {
    // Static, because GDI+ functions are plain pointers that cannot carry state. Each call of
    // SavingAs replaces the picture and status for all fakes handed out earlier, so one set can be
    // in use at a time.
    static Bytes saved;
    static Gdiplus::Status savedStatus;
    saved = Picture(picture);
    savedStatus = status;

    struct Fake {
        static Gdiplus::Status WINAPI Set(Gdiplus::GpImage*, const Gdiplus::PropertyItem* item) {
            EXPECT_EQ(item->id, 0x013Bu);
            EXPECT_EQ(item->type, 2);
            // The length of a text property includes its final zero: 3 bytes for "Bo".
            EXPECT_EQ(std::string_view(static_cast<char*>(item->value), item->length), "Bo\0"sv);
            return Gdiplus::Ok;
        }
        static Gdiplus::Status WINAPI Save(Gdiplus::GpImage*, const WCHAR* path, const CLSID*,
                                           const Gdiplus::EncoderParameters*) {
            // Writes the file even when the status is a failure, so the writer is left with a
            // draft that it has to delete.
            WriteBytes(path, saved);
            return savedStatus;
        }
    };
    GdiPlusApi api;
    // Loads the real functions first and then exchanges two, so the pictures are still opened by
    // GDI+ itself.
    EXPECT_TRUE(api.Load());
    api.GdipSetPropertyItem = Fake::Set;
    api.GdipSaveImageToFile = Fake::Save;
    return api;
}

TEST_F(ImageWriter, ReplacesAnotherFormatOnlyWithACopyThatReadsBack) {
    const struct {
        const wchar_t* saved;
        Gdiplus::Status status;
        HRESULT result;
    } cases[] = {
        {L"scan-by-bo.tif", Gdiplus::Ok, S_OK},
        {L"scan-by-bo.tif", Gdiplus::GenericError, E_FAIL},
        {L"scan-by-bo.tif", Gdiplus::AccessDenied, E_ACCESSDENIED},
        {L"scan-by-bo-unturned.tif", Gdiplus::Ok, E_FAIL},
        {L"scan.tif", Gdiplus::Ok, E_FAIL},
    };
    // A status of Ok is not enough. The copy is read back, and one that lost its orientation or
    // still names the old artist must not replace the original.
    for (const auto& [saved, status, result] : cases) {
        Open(Picture(L"scan.tif"), L"scan.tif");
        EXPECT_HR(result, Write(Key::Creator, L"Bo", SavingAs(saved, status)));
        EXPECT_EQ(ReadBytes(path), result == S_OK ? Picture(saved) : original);
    }
    // The file still names Ada, so nothing has to change, and the write succeeds without a fake.
    EXPECT_OK(Write(Key::Creator, L"Ada"));
    EXPECT_TRUE(IsUntouched());
}

TEST_F(ImageWriter, NeverSavesAPictureOfWhichGdiPlusSeesOnlyAPart) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"scan.tif", true},    {L"deep.tif", false}, {L"negative.dng", false},
        {L"picture.png", true}, {L"deep.png", false}, {L"animation.png", false},
    };
    for (const auto& [name, isSaved] : cases) {
        static bool wasSaved;
        // The flag is static so that the fake can reach it, and therefore keeps its value from one
        // picture to the next unless it is reset.
        wasSaved = false;
        struct Fake {
            static Gdiplus::Status WINAPI Save(Gdiplus::GpImage*, const WCHAR*, const CLSID*,
                                               const Gdiplus::EncoderParameters*) {
                wasSaved = true;
                return Gdiplus::GenericError;
            }
        };
        GdiPlusApi gdiPlus = SavingAs(name, Gdiplus::Ok);
        gdiPlus.GdipSaveImageToFile = Fake::Save;
        Open(Picture(name), L"picture");
        // The result is E_FAIL in both kinds of case, since the fake save fails too. Just the flag
        // tells whether saving was tried.
        EXPECT_HR(E_FAIL, Write(Key::Creator, L"Bo", std::move(gdiPlus)));
        EXPECT_EQ(wasSaved, isSaved) << name;
    }
}

TEST_F(ImageWriter, SavesEveryFrameAndNeverTradesAnAnimationForAName) {
    Open(Picture(L"animation.gif"), L"animation.gif");
    EXPECT_HR(E_FAIL, Write(Key::Creator, L"Bo"));

    static std::vector<ULONG> flags;
    struct Fake {
        static Gdiplus::Status WINAPI Add(Gdiplus::GpImage*, const Gdiplus::EncoderParameters* parameters) {
            // Copies the number at once, as the pointer belongs to the caller's parameters.
            flags.push_back(*static_cast<ULONG*>(parameters->Parameter[0].Value));
            return Gdiplus::Ok;
        }
    };
    GdiPlusApi gdiPlus = SavingAs(L"scan-by-bo.tif", Gdiplus::Ok);
    gdiPlus.GdipSaveAdd = Fake::Add;
    // The saving calls report success, but what they leave is a TIFF and not the animation, so the
    // original stays.
    EXPECT_HR(E_FAIL, Write(Key::Creator, L"Bo", std::move(gdiPlus)));
    // Nine more frames in time, then the flush.
    EXPECT_THAT(flags, testing::ElementsAre(21, 21, 21, 21, 21, 21, 21, 21, 21, 20));
    EXPECT_TRUE(IsUntouched());
}

}  // namespace
}  // namespace kvds::test
