/*
 * Extracts metadata from sample pictures and compares the main properties and those of the image
 * streams with known values. Many tests first patch the bytes of a good picture, so that one field
 * is odd while the rest stays valid, and then check that this field alone is missing or neutral.
 * Others cut, damage or build a file, to show that reading ends, stays within its limits and still
 * reports what it can.
 */
#include <cstring>

#include "Pictures.h"
#include "foundation/streams/ByteReader.h"
#include "foundation/text/Text.h"
#include "support/Extraction.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

using namespace std::string_view_literals;

// Both files hold the same data in opposite byte orders, so one table serves for the two. The
// creation time is in units of 100 ns since 1601 and stands for 2006-11-16 10:20:30, with no time
// zone applied.
TEST(ImageReader, ReadsExifInBothByteOrders) {
    for (const wchar_t* name : {L"intel.jpg", L"motorola.jpg"}) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_VALUES(MainOf(Extract(Picture(name), name)), {{"Title", Absent},
                                                             {"Comment", "Harbour at dawn"},
                                                             {"Creator", "Ada Lindqvist"},
                                                             {"CameraManufacturer", "Canon"},
                                                             {"CameraModel", "Field 7"},
                                                             {"ISO12232Speed", "200"},
                                                             {"LightSource", "3"},
                                                             {"PictureOrientation", "90"},
                                                             {"CreationTime", "128081460300000000"}});
        // The numbers are compared as doubles without a tolerance, which works because values such
        // as 0.125 and -0.25 are exact in binary.
        const auto photo = MainOf(Extract(Picture(name), name));
        EXPECT_TRUE(photo.GetBoolean(Key::FlashUsed));
        EXPECT_EQ(photo.GetDouble(Key::FocalLength), 35);
        EXPECT_EQ(photo.GetDouble(Key::ExposureTime), 0.125);
        EXPECT_EQ(photo.GetDouble(Key::ExposureBias), -0.25);
        EXPECT_EQ(photo.GetDouble(Key::Brightness), -1.5);
        // In APEX units: an eighth of a second, and f/4.
        EXPECT_EQ(photo.GetDouble(Key::ShutterSpeed), 3);
        EXPECT_EQ(photo.GetDouble(Key::LensAperture), 4);
    }
}

TEST(ImageReader, DescribesEachFrameByTheContentsOwnFormat) {
    const struct {
        const wchar_t* file;
        const char *mimeType, *format, *depth;
        long frames;
    } cases[] = {
        {L"plain.jpg", "image/jpeg", "JPEG", "24", 1},        {L"picture.png", "image/png", "PNG", "24", 1},
        {L"picture.bmp", "image/bmp", "BITMAP_WIN", "24", 1}, {L"scan.tif", "image/tiff", "TIFF", "24", 1},
        {L"animation.gif", "image/gif", "GIF", "32", 10},
    };
    for (const auto& [file, mimeType, format, depth, frames] : cases) {
        SCOPED_TRACE(format);
        // The name claims JPEG for all five files, so a right answer can come from the content
        // alone.
        const auto image = Extract(Picture(file), L"misnamed.jpg");
        EXPECT_VALUES(MainOf(image), {{"MimeType", mimeType}, {"ContainerFormat", format}});
        ASSERT_EQ(StreamCountOf(image), frames);
        // Looks at the last frame, number 9 of the animation's ten, as streams count from 0.
        EXPECT_VALUES(StreamOf(image, frames - 1), {{"StreamType", "IMAGE"},
                                                    {"StreamFormat", format},
                                                    {"Resolution", "64x48"},
                                                    {"ColorDepth", depth},
                                                    {"OriginalStreamNumber", std::to_string(frames - 1)}});
    }
    EXPECT_VALUES(MainOf(Extract(Picture(L"scan.tif"), L"a.tif")), {{"Creator", "Ada"}, {"PictureOrientation", "270"}});
}

TEST(ImageReader, KeepsThePropertiesOfAPictureThatDoesNotDecode) {
    Bytes cut = Picture(L"intel.jpg");
    // Cuts the file behind the Exif data but before the image data, so the properties can be read
    // and the pixels cannot.
    cut.resize(OffsetOf(cut, "Photoshop 3.0"));
    const auto photo = Extract(cut, L"cut.jpg");
    EXPECT_VALUES(MainOf(photo), {{"ContainerFormat", "JPEG"}, {"Creator", "Ada Lindqvist"}});
    ASSERT_EQ(StreamCountOf(photo), 1);
    EXPECT_VALUES(StreamOf(photo, 0), {{"StreamFormat", "JPEG"}, {"Resolution", Absent}});
    EXPECT_VALUES(StreamOf(Extract(ToBytes("not a picture"), L"a.pcx"), 0), {{"StreamFormat", "UNKNOWN"}});
}

TEST(ImageReader, LeavesTheCreationTimeWhenTheExifDateIsNone) {
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    // Zeros, blanks, a 30th of February, and a text that ends after the day. None is a usable
    // time, so the value 7 set beforehand must survive.
    for (const auto date : {"0000:00:00 00:00:00"sv, "    :  :     :  :  "sv, "2006:02:30"sv, "2006:11:16\0"sv}) {
        const auto photo = CreateMetaData();
        MainOf(photo).SetDateTime(Key::CreationTime, {7, 0});
        const auto stream = Make<TestStream>(Overwritten(Picture(L"intel.jpg"), "2006:11:16", date), L"C:\\a.jpg");
        ASSERT_OK(registry->ExtractFromStream(nullptr, stream.Get(), photo.Get()));
        EXPECT_VALUES(MainOf(photo), {{"CreationTime", "7"}, {"CameraModel", "Field 7"}});
    }
}

TEST(ImageReader, SkipsFieldsOfAnotherTypeAndDividesNothingByZero) {
    // Field 0x013B, the artist, changes from type 2, text, to type 7, undefined bytes.
    Bytes bytes = Overwritten(Picture(L"motorola.jpg"), "\x01\x3B\0\x02"sv, "\x01\x3B\0\x07"sv);
    // The focal length 35/1 becomes 35/0, which must read as 0.
    bytes = Overwritten(bytes, "\0\0\0\x23\0\0\0\x01"sv, "\0\0\0\x23\0\0\0\0"sv);
    // Orientation gets the value 9, where Exif defines 1 to 8.
    bytes = Overwritten(bytes, "\x01\x12\0\x03\0\0\0\x01"sv, "\x01\x12\0\x03\0\0\0\x01\0\x09"sv);
    EXPECT_VALUES(MainOf(Extract(bytes, L"a.jpg")),
                  {{"Creator", Absent}, {"FocalLength", "0"}, {"PictureOrientation", "0"}});
}

TEST(ImageReader, KeepsFromTheDecodersWhatTheyWouldChokeOn) {
    Bytes circle = Picture(L"scan.tif");
    ByteReader tiff(circle);
    // Goes to the first directory and past its entries of 12 bytes each, to the link to the next
    // directory. Copying the header's offset there makes the directory its own successor, and
    // following the links would not end.
    tiff.SeekTo(ByteReader(ByteSpan(circle).subspan(4)).U32LE());
    tiff.Skip(tiff.U16LE() * 12);
    std::copy_n(circle.begin() + 4, 4, circle.begin() + tiff.Position());

    // At 3 bytes a pixel, 38000 * 38000 takes 4,332,000,000 bytes, which in 32 bits wraps to a
    // harmless-looking 37,032,704. The 20000 by 20000 pictures need 1,200,000,000 and do not wrap,
    // but are refused as well.
    const Bytes cases[] = {
        circle,
        // 38000 by 38000 pixels, whose bytes wrap in 32 bits, and 20000 by 20000.
        Overwritten(Picture(L"plain.jpg"), "\x08\0\x30\0\x40"sv, "\x08\x94\x70\x94\x70"),
        Overwritten(Picture(L"picture.bmp"), "\x40\0\0\0\x30\0"sv, "\x20\x4E\0\0\x20\x4E"sv),
        Overwritten(Picture(L"animation.gif"), "GIF89a", "GIF89a\x20\x4E\x20\x4E"),
    };
    for (const Bytes& content : cases) {
        EXPECT_VALUES(StreamOf(Extract(content, L"a.jpg"), 0), {{"StreamType", "IMAGE"}, {"Resolution", Absent}});
    }
    // The limit must not hit real pictures: 20 million pixels still pass.
    EXPECT_VALUES(StreamOf(Extract(Picture(L"blank.png"), L"a.png"), 0), {{"Resolution", "5000x4000"}});
    EXPECT_VALUES(StreamOf(Extract(Picture(L"icon.ico"), L"a.ico"), 0), {{"Resolution", "64x48"}});
}

TEST(ImageReader, GivesUpOnPagesThatOverlap) {
    // Each of the 200 directories begins four bytes after the one before, and claims all the entries there can be.
    constexpr std::uint32_t LinkDistance = 2 + 0xFFFF * 12;
    Bytes tiff = ToBytes("II*\0\x08\0\0\0"sv);
    tiff.resize(1 << 20);
    for (std::uint32_t directory = 8, next = 12; directory < 808; directory = next, next += 4) {
        tiff[directory] = tiff[directory + 1] = 0xFF;
        std::memcpy(&tiff[directory + LinkDistance], &next, sizeof next);
    }
    const auto stream = Make<TestStream>(tiff, L"C:\\pages.tif");
    EXPECT_VALUES(StreamOf(Extract(stream.Get()), 0), {{"StreamFormat", "TIFF"}, {"Resolution", Absent}});
    // Reading all 200 directories in full would take some 157 million bytes, so staying below 20
    // MiB shows that the reader stopped early.
    EXPECT_LT(stream->bytesRead, 20u << 20);
}

TEST(ImageReader, SurvivesDamagedPictures) {
    for (const wchar_t* name :
         {L"intel.jpg", L"plain.jpg", L"picture.png", L"picture.bmp", L"scan.tif", L"animation.gif"}) {
        ExtractDamagedCopies(Picture(name), name, 50);
    }
}

}  // namespace
}  // namespace kvds::test
