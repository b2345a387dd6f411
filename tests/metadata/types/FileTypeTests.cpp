/*
 * Checks how a file gets its MIME type, from its name, its content or the caller, and what else is
 * recorded without parsing a format in depth. Some tests run a whole extraction through Extract,
 * while the sniffer tables ask the MIME type registry directly, so that no reader can alter the
 * answer. Small byte patterns sit just on either side of each limit, such as the number of frames
 * or packets needed. The rest covers file times, streams labelled by format alone, albums taken
 * from folder names and the names of format codes.
 */
#include "Contents.h"
#include "foundation/AccessorNames.h"
#include "foundation/FileTime.h"
#include "foundation/streams/ByteReader.h"
#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MimeTypeRegistry.h"

namespace kvds::test {
namespace {

using namespace std::string_view_literals;

// The default name has no extension, so the content alone has to settle the type.
std::wstring TypeOf(const Bytes& content, const std::wstring& fileName = L"unnamed") {
    return MainOf(Extract(content, fileName)).GetString(Key::MimeType);
}

// The size is a big-endian 32-bit number that counts its own 8-byte head. It must be at least 8,
// or the type would be cut off.
Bytes Box(std::string_view type, std::uint16_t size) {
    return Resized(Bytes{0, 0, HIBYTE(size), LOBYTE(size)} + ToBytes(type), size);
}

TEST(FileType, FollowsFromTheExtensionOfAFile) {
    // A dot in a folder's name is no extension, and an http address gives no type even when it
    // ends in one. Without a type the class falls back to "object.item".
    const std::tuple<const wchar_t*, const char*, const char*> cases[] = {
        {L"C:\\music\\100% #1.MP3", "audio/mpeg", "object.item.audioItem.musicTrack"},
        {L"\\\\server\\share\\夜.jpeg", "image/jpeg", "object.item.imageItem.photo"},
        {L"file:///C:/a.dvr-ms", "video/x-ms-dvr", "object.item.videoItem.movie"},
        // Of several types or classes, the first in ordinal order.
        {L"C:\\clip.mpg", "video/mp1s", "object.item.videoItem.movie"},
        {L"C:\\a.ram", "audio/x-pn-realaudio", "object.container.playlistContainer"},
        {L"C:\\a.zip", "application/octet-stream", "object.item"},
        {L"C:\\data.mp3\\readme", Absent, "object.item"},
        {L"http://host/song.mp3", Absent, "object.item"},
        {L"", Absent, "object.item"},
    };
    for (const auto& [name, mimeType, mediaClass] : cases) {
        // A hundred zeros match no signature, so the name is all there is to go by.
        const auto metaData = Extract(Make<TestStream>(Bytes(100), name).Get());
        EXPECT_VALUES(MainOf(metaData), {{"MimeType", mimeType}, {"UPnPMediaClass", mediaClass}}) << ToUtf8(name);
    }
}

TEST(FileType, FollowsFromTheContentOnlyWhenTheNameDoesNotSettleIt) {
    // An extension with a single type wins even over a PNG signature. An unknown extension, or one
    // with several types such as ".mpg", leaves the choice to the content.
    EXPECT_EQ(TypeOf(Fixture(L"picture.png"), L"misnamed.txt"), L"text/plain");
    EXPECT_EQ(TypeOf(Fixture(L"picture.png"), L"odd.extension"), L"image/png");
    EXPECT_EQ(TypeOf(Fixture(L"mpeg2.vob"), L"clip.mpg"), L"video/mp2p");
    EXPECT_EQ(TypeOf(InCdxaSectors(Fixture(L"video-cd.mpg")), L"AVSEQ01.DAT"), L"video/mpeg");
}

TEST(FileType, StaysWhenTheCallerHasSetIt) {
    // The caller's type outranks the PNG content and keeps its capitals, and the class is still
    // derived from it.
    const auto metaData = Extract(Make<TestStream>(Fixture(L"picture.png")).Get(), L"Audio/Audible");
    EXPECT_VALUES(MainOf(metaData),
                  {{"MimeType", "Audio/Audible"}, {"UPnPMediaClass", "object.item.audioItem.audioBook"}});
}

TEST(Sniffers, RecogniseTheFilesOfRealEncodersAndLeaveTheStreamWhereItStood) {
    // A container can yield several candidates, since its signature does not tell whether an MP4
    // file holds video. The types are listed in the order in which the set yields them.
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"constant.mp3", {L"audio/mpeg"}},
        {L"variable.mp3", {L"audio/mpeg"}},
        {L"layer2.mp2", {L"audio/mp2"}},
        {L"adts.aac", {L"audio/x-aac"}},
        {L"sound.ac3", {L"audio/x-ac3"}},
        {L"sound.flac", {}},  // Its frames pass for ADTS frames, yet no reader here knows FLAC.
        {L"sound.wav", {L"audio/wav"}},
        {L"sound.aiff", {L"audio/aiff"}},
        {L"sound.au", {L"audio/basic"}},
        {L"sound.ogg", {L"application/ogg"}},
        {L"song.wma", {L"audio/x-ms-wma"}},
        {L"film.wmv", {L"video/x-ms-wmv"}},
        {L"film.avi", {L"video/avi"}},
        {L"film.mp4", {L"audio/mp4", L"video/mp4"}},
        {L"mpeg1.mpg", {L"video/mpeg"}},
        {L"mpeg2.vob", {L"video/mp2p", L"video/mpeg2"}},
        {L"broadcast.ts", {L"video/mp2t", L"video/mpeg2"}},
        {L"bare.m1v", {L"video/mpeg"}},
        {L"bare.m2v", {L"video/mpeg2"}},
        {L"cover.jpg", {L"image/jpeg"}},
        {L"picture.bmp", {L"image/bmp"}},
        {L"picture.gif", {L"image/gif"}},
        {L"picture.png", {L"image/png"}},
        {L"picture.tif", {L"image/tiff"}},
    };
    for (const auto& [name, mimeTypes] : cases) {
        const auto stream = Make<TestStream>(Fixture(name));
        // Transfers capped at 1000 bytes make reads come up short, so a sniffer has to go on
        // reading until its window is full.
        stream->maxTransfer = 1000;
        const CMetaDataKeySet found = CMimeTypeRegistry::Instance().SniffStream(stream.Get());
        EXPECT_EQ(std::vector(found.begin(), found.end()), mimeTypes) << ToUtf8(name);
        // Sniffers run before the readers, which expect to start at the beginning of the stream.
        EXPECT_EQ(stream->position, 0u) << ToUtf8(name);
    }
}

TEST(Sniffers, DrawTheirLinesAtTheRightPlace) {
    const Bytes oddBox = Box("wide", 8);
    // 174 packets make 32,712 bytes and 175 make 32,900, on either side of the 32,768 that are
    // required.
    const Bytes tsPacket = Resized({0x47}, 188);
    // The byte after the packet length tells the two forms apart: 0x0F ends an MPEG-1 header
    // without timestamps, whereas the top bits 10 of 0x80 mark MPEG-2.
    const Bytes mpeg1Packet{0, 0, 1, 0xE0, 0, 2, 0x0F, 0x55};
    const Bytes mpeg2Packet{0, 0, 1, 0xE0, 0, 4, 0x80, 0, 0, 0x55};
    // The 13-bit frame length is zero here, less than the 7 bytes of the header; a sniffer that
    // stepped by it would not move on.
    const Bytes adtsFrameOfNoLength{0xFF, 0xF1, 0x50, 0x80, 0, 0, 0};
    // 2324 bytes are the payload of one sector, so after InCdxaSectors each count stands for whole
    // sectors of zeros.
    const auto emptySectors = [](int count) { return Bytes(count * 2324); };
    // The FLC text is split in two because the letters after \xAF are hexadecimal digits and would
    // be read as part of the escape. The box size of 1 means that a 64-bit size follows the type,
    // here 16. In the cases of mixed layers and mixed PES forms there are enough frames or
    // packets, ten and four, but they do not agree. The AC-3 cases vary the fifth byte: its low
    // six bits are the size code and its top two the sampling rate.
    const std::tuple<const char*, Bytes, std::wstring> cases[] = {
        {"a signature", Resized(ToBytes("Rar!\x1A\x07"), 16), L"application/rar"},
        {"a signature in too short a file", Resized(ToBytes("Rar!\x1A\x07"), 15), L""},
        {"a signature's zero", Resized(ToBytes("Rar!\x1A\x07\x01"), 16), L""},
        {"a signature with gaps",
         ToBytes("size\x11\xAF"
                 "abcdef\x08\x03.."),
         L"video/flc"},
        {"the fourth box", Repeat(oddBox, 3) + Box("moov", 8), L"audio/mp4"},
        {"the fifth box", Repeat(oddBox, 4) + Box("moov", 8), L""},
        {"a box after a large one", Box("wide", 4096) + Box("moov", 8), L""},
        {"a 64-bit box size", ToBytes("\0\0\0\1wide\0\0\0\0\0\0\0\x10"sv) + Box("mdat", 8), L"audio/mp4"},
        {"packets from the sixth byte on", Bytes(5) + Repeat(tsPacket, 175), L"video/mp2t"},
        {"under 32 KiB of packets", Repeat(tsPacket, 174), L""},
        {"four PES packets", Repeat(mpeg1Packet, 4), L"video/mpeg"},
        {"three PES packets", Repeat(mpeg1Packet, 3), L""},
        {"PES packets and then other bytes", Repeat(mpeg1Packet, 4) + Bytes(9, 7), L""},
        {"PES packets of both forms", Repeat(mpeg1Packet + mpeg2Packet, 2), L""},
        // A Video CD's track may begin with up to 150 empty sectors. Whatever the data, zeros are not counted.
        {"PES packets behind 30 empty sectors", InCdxaSectors(emptySectors(30) + Repeat(mpeg2Packet, 4)),
         L"video/mp2p"},
        {"PES packets behind 150 empty sectors", InCdxaSectors(emptySectors(150) + Repeat(mpeg1Packet, 4)),
         L"video/mpeg"},
        {"PES packets behind 170 empty sectors", InCdxaSectors(emptySectors(170) + Repeat(mpeg1Packet, 4)), L""},
        {"PES packets behind zeros", emptySectors(30) + Repeat(mpeg1Packet, 4), L"video/mpeg"},
        {"empty sectors alone", InCdxaSectors(emptySectors(200)), L""},
        {"PES packets behind zeros in a RIFF of another form",
         Resized(ToBytes("RIFFsizeAMV "), 44) + emptySectors(30) + Repeat(mpeg1Packet, 4), L""},
        {"eight audio frames", Repeat(Layer3Frame, 8), L"audio/mpeg"},
        {"seven audio frames", Repeat(Layer3Frame, 7), L""},
        {"frames of changing layers", Repeat(Layer3Frame + Layer2Frame, 5), L""},
        {"frames shorter than their header", Repeat(adtsFrameOfNoLength, 8), L""},
        {"the last AC-3 size code", {0x0B, 0x77, 0, 0, 53}, L"audio/x-ac3"},
        {"the next AC-3 size code", {0x0B, 0x77, 0, 0, 54}, L""},
        {"the reserved AC-3 rate", {0x0B, 0x77, 0, 0, 0xC0}, L""},
        {"half an AC-3 header", {0x0B, 0x77, 0}, L""},
    };
    // The sniffers' own answer: the MP4 reader takes the type away from a file without tracks.
    for (const auto& [what, content, mimeType] : cases) {
        // Only the first type is compared; an empty set has none, which counts as an empty text.
        const CMetaDataKeySet found = CMimeTypeRegistry::Instance().SniffStream(Make<TestStream>(content).Get());
        EXPECT_EQ(NullToEmpty(found.GetAt(0)), mimeType) << what;
    }
}

TEST(Sniffers, ReadBoundedWindowsAndSurviveDamage) {
    // The filler is not zero, because leading zeros may be passed over and would test another
    // path.
    const auto unknown = Make<TestStream>(Bytes(4'000'000, 0x55));
    Extract(unknown.Get());
    EXPECT_LT(unknown->bytesRead, 256 * 1024u);
    // Empty sectors are passed over no further than the longest front margin.
    const auto empty = Make<TestStream>(InCdxaSectors(Bytes(1000 * 2324)));
    Extract(empty.Get());
    // The longest margin, 150 sectors of 2352 bytes, takes 352,800 bytes and fits below this
    // limit, while the whole file has 2,352,044.
    EXPECT_LT(empty->bytesRead, 512 * 1024u);

    for (const wchar_t* name : {L"mpeg1.mpg", L"broadcast.ts", L"bare.m2v", L"film.mp4", L"film.wmv", L"sound.ac3"}) {
        ExtractDamagedCopies(Fixture(name), L"unnamed", 40);
    }
}

/// A stream, and a directory's entry, that tell only their times.
class DatedObject final : public StreamObject<IKVDSDirectory, IKVDSDirEntryBasicInfo> {
public:
    // Times are in FILETIME ticks, and a creation time of 0 stands for one that the source does
    // not know.
    DatedObject(ULONGLONG creation, ULONGLONG lastWrite) : creation_(creation), lastWrite_(lastWrite) {}

    STDMETHODIMP Read(void*, ULONG, ULONG* read) override { return SetOut(read, 0); }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
    // The stream route always fills in both times, so an unknown creation time arrives as a zero
    // FILETIME.
    STDMETHODIMP Stat(STATSTG* status, DWORD) override {
        *status = {};
        status->ctime = FromTicks(creation_);
        return SetOut(&status->mtime, FromTicks(lastWrite_));
    }

    STDMETHODIMP GetChildEnumerator(long, IKVCFStringEnumerator**) override { return E_NOTIMPL; }
    STDMETHODIMP GetChildDisplayName(BSTR, long, BSTR*) override { return E_NOTIMPL; }
    // The object is its own basic information, so the directory route ends up in GetTimes below.
    STDMETHODIMP GetAccessor(BSTR, BSTR name, VARIANT* accessor) override {
        return name == Accessor::BasicInfo ? CopyToVariant(accessor, AsInterface()) : E_NOTIMPL;
    }

    STDMETHODIMP GetTimes(FILETIME* creation, FILETIME* lastWrite, FILETIME*) override {
        // An unknown creation time is not written at all, so the caller's variable keeps what it
        // held. The access time is left alone in every case.
        if (creation_ != 0) *creation = FromTicks(creation_);
        return SetOut(lastWrite, FromTicks(lastWrite_));
    }
    STDMETHODIMP GetSize(ULONGLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAttributes(long*) override { return E_NOTIMPL; }

private:
    const ULONGLONG creation_;
    const ULONGLONG lastWrite_;
};

TEST(BasicInfo, RecordsTheTimesThatTheSourceKnows) {
    const auto dated = Make<DatedObject>(1000, 2000);
    EXPECT_VALUES(MainOf(Extract(dated.Get())), {{"CreationTime", "1000"}, {"ModificationTime", "2000"}});
    // Asking for one of the times brings the creation time along, though it was not asked for;
    // asking for the title alone does not.
    EXPECT_VALUES(MainOf(ExtractKeys(dated.Get(), {Key::AccessTime})), {{"CreationTime", "1000"}});
    EXPECT_VALUES(MainOf(ExtractKeys(dated.Get(), {Key::Title})), {{"CreationTime", Absent}});

    const auto halfDated = Make<DatedObject>(0, 2000);
    // From a stream, a zero creation time discards the modification time as well. The directory
    // entry below keeps its modification time, since there each time stands for itself.
    EXPECT_VALUES(MainOf(Extract(halfDated.Get())), {{"CreationTime", Absent}, {"ModificationTime", Absent}});

    const auto entry = CreateMetaData();
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    ASSERT_OK(registry->ExtractFromDirectory(nullptr, halfDated.Get(), nullptr, entry.Get()));
    EXPECT_VALUES(MainOf(entry), {{"CreationTime", Absent}, {"ModificationTime", "2000"}, {"MimeType", Absent}});
}

TEST(LabellingReaders, NameTheStreamsOfMidiAndDv) {
    // The sv suffix keeps the zeros inside the literal, which would otherwise end after "MThd".
    const auto tune = Extract(Resized(ToBytes("MThd\0\0\0\6"sv), 16), L"unnamed");
    EXPECT_VALUES(MainOf(tune), {{"ContainerFormat", "MIDI"}, {"NumberOfAudioStreams", "1"}});
    EXPECT_EQ(ValuesOf(StreamOf(tune, 0)),
              (Values{{"StreamType", "AUDIO"}, {"StreamFormat", "MIDI"}, {"StreamNumber", "0"}}));

    // There is no content at all, so the labels follow from the extension, and both stream formats
    // stay unknown.
    const auto tape = Extract(Bytes(), L"tape.dv");
    EXPECT_VALUES(MainOf(tape), {{"ContainerFormat", "DV"}});
    EXPECT_VALUES(StreamOf(tape, 0), {{"StreamType", "VIDEO"}, {"StreamFormat", "UNKNOWN"}});
    EXPECT_VALUES(StreamOf(tape, 1), {{"StreamType", "AUDIO"}, {"StreamFormat", "UNKNOWN"}});
}

TEST(AlbumFromFolder, ServesPictureAndVideoFilesThatHaveNone) {
    // Only a file URI has its escapes decoded: %20 becomes a space, while the percent sign in the
    // share's path stays. An album that is already there is kept, audio files get none, and a file
    // directly under the drive has no folder to take a name from.
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*, std::wstring> cases[] = {
        {L"file:///C:/Pictures/Holiday%202006/a", L"image/art", L"", L"Holiday 2006"},
        {L"\\\\server\\share\\Été 100%\\a", L"video/flc", L"", L"Été 100%"},
        {L"C:\\Holiday\\a", L"image/art", L"Mine", L"Mine"},
        {L"C:\\Holiday\\a", L"audio/xm", L"", L""},
        {L"C:\\a", L"image/art", L"", L""},
        {L"http://host/one/two/a", L"image/art", L"", L""},
        {L"", L"image/art", L"", L""},
    };
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    for (const auto& [uri, mimeType, before, after] : cases) {
        const auto metaData = CreateMetaData();
        const CPropertyHelper main = MainOf(metaData);
        main.SetString(Key::OriginalURI, uri);
        main.SetString(Key::MimeType, mimeType);
        // An empty album counts as none, so the folder's name may replace it.
        main.SetString(Key::Album, before);
        // The stream is empty, so the album can come only from the address and the type set above.
        ASSERT_OK(registry->ExtractFromStream(nullptr, Make<TestStream>().Get(), metaData.Get()));
        EXPECT_EQ(main.GetString(Key::Album), after) << ToUtf8(uri);
    }
}

TEST(FormatNames, MatchCodesAsTheyStandInAFile) {
    // Reading the code little-endian puts its first letter into the lowest byte, as a FourCC is
    // kept in memory. The comparison respects case, so "xvid" is not "XVID".
    const auto nameOf = [](std::string_view code) { return GetFourCCFormatName(ByteReader(ToBytes(code)).U32LE()); };
    EXPECT_STREQ(nameOf("XVID"), L"XVID");
    EXPECT_STREQ(nameOf("xvid"), L"UNKNOWN");
    EXPECT_STREQ(GetFourCCFormatName(0), L"UNCOMPRESSED");
    EXPECT_STREQ(GetFormatTagName(0x55), L"MPEG");
    EXPECT_STREQ(GetFormatTagName(0x161), L"UNKNOWN");
    // A subtype GUID carries the format code in its first field; the other fields are the fixed
    // tail that such GUIDs share.
    EXPECT_STREQ(GetSubtypeFormatName({0x4134504D, 0, 0x10, {0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}}), L"AAC");
}

}  // namespace
}  // namespace kvds::test
