/*
 * Checks the description of whole MPEG system files: container, duration, the video stream and the
 * audio streams listed behind it. Fixture films go through Extract, some with single bytes changed
 * to reach one special case. RepeatingStream presents such a film as a file thousands of times its
 * length, to show that the duration comes from a small part of it. Further tests leave out what
 * the duration needs, either the request for it or the size of the stream.
 */
#include <algorithm>

#include "support/Extraction.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

Bytes Video(const std::wstring& name) {
    return ReadBytes(FixturePath(L"video\\" + name));
}

TEST(MpegSystemReader, DescribesEachKindOfStream) {
    const struct {
        const wchar_t* file;
        const char *container, *duration, *format, *resolution;
        double frameRate, aspectRatio;
        bool isInterlaced;
        std::vector<long> audioIds;
    } cases[] = {
        {L"system.mpg", "MPEG1", "3", "MPEG1", "64x48", 25, 4.0 / 3, false, {0xC0}},
        {L"dvd.vob", "MPEG2_PS", "3", "MPEG2", "64x48", 30000.0 / 1001, 16.0 / 9, true, {0xBD80, 0xBDA0}},
        {L"broadcast.ts", "MPEG2_TS", "3", "MPEG2", "64x48", 25, 4.0 / 3, false, {0xC0}},
        {L"long.ts", "MPEG2_TS", "12", "MPEG2", "64x48", 25, 4.0 / 3, false, {0xC0}},
        {L"wrapped.ts", "MPEG2_TS", "12", "MPEG2", "64x48", 25, 4.0 / 3, false, {0xC0}},
        {L"avseq01.dat", "MPEG1", "8", "MPEG1", "352x288", 25, 0.9375 * 352 / 288, false, {0xC0}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(testing::PrintToString(expected.file));
        const auto film = Extract(Video(expected.file), expected.file);
        EXPECT_VALUES(MainOf(film), {{"ContainerFormat", expected.container}, {"Duration", expected.duration}});
        // One video stream comes first, then one stream for each audio id; the checks below rely
        // on that order.
        ASSERT_EQ(StreamCountOf(film), 1 + std::ssize(expected.audioIds));

        const auto video = StreamOf(film, 0);
        // Original stream numbers are the ids in decimal: 224 is 0xE0, and 0xBD80 among the audio
        // ids appears as 48512.
        EXPECT_VALUES(video, {{"StreamType", "VIDEO"},
                              {"OriginalStreamNumber", "224"},
                              {"StreamFormat", expected.format},
                              {"Resolution", expected.resolution}});
        // The comparison allows for rounding in the last bits only, so 29.97 would not pass for
        // 30000 / 1001.
        EXPECT_DOUBLE_EQ(video.GetDouble(Key::FrameRate), expected.frameRate);
        EXPECT_DOUBLE_EQ(video.GetDouble(Key::AspectRatio), expected.aspectRatio);
        EXPECT_EQ(video.GetBoolean(Key::Interlaced), expected.isInterlaced);
        // Index 0 is the video stream, so the audio streams count from 1.
        for (long index = 1; const long id : expected.audioIds) {
            EXPECT_VALUES(
                StreamOf(film, index),
                {{"StreamType", "AUDIO"}, {"StreamFormat", "UNKNOWN"}, {"OriginalStreamNumber", std::to_string(id)}});
            ++index;
        }
    }
}

// Without a video stream the file is classed as a music track and gets an audio type, although the
// extension is the same as that of the films.
TEST(MpegSystemReader, CallsALoneAudioStreamMusic) {
    EXPECT_VALUES(MainOf(Extract(Video(L"sound.mpg"), L"sound.mpg")),
                  {{"MimeType", "audio/mpeg"},
                   {"UPnPMediaClass", "object.item.audioItem.musicTrack"},
                   {"NumberOfAudioStreams", "1"}});
}

TEST(MpegSystemReader, InventsNothingWithoutASequenceHeaderOrAHeight) {
    const auto otherCodec = Extract(Video(L"other-codec.ts"), L"other-codec.ts");
    // The stream counts as video and the time stamps still give a duration, but without a sequence
    // header no detail of the picture is known.
    EXPECT_VALUES(MainOf(otherCodec), {{"Duration", "3"}, {"NumberOfVideoStreams", "1"}});
    EXPECT_VALUES(StreamOf(otherCodec, 0), {{"StreamFormat", Absent},
                                            {"Resolution", Absent},
                                            {"FrameRate", Absent},
                                            {"AspectRatio", Absent},
                                            {"Interlaced", Absent}});

    Bytes flat = Video(L"system.mpg");
    // The search result ends right behind the start code 00 00 01 B3, so the fixture has to
    // contain one. Width and height follow with 12 bits each: 64 and 48 are the bytes 04 00 30,
    // and clearing the third makes the height 0. No ratio can be divided out of that.
    std::ranges::search(flat, Bytes{0, 0, 1, 0xB3}).end()[2] = 0;
    EXPECT_VALUES(StreamOf(Extract(flat, L"flat.mpg"), 0),
                  {{"StreamFormat", "MPEG1"}, {"Resolution", Absent}, {"AspectRatio", Absent}});
}

TEST(MpegSystemReader, GivesNoDurationUnlessAskedAndAbleToReachTheEnd) {
    const auto stream = Make<TestStream>(Video(L"long.ts"), L"C:\\long.ts");
    // The container is reported though just the resolution was asked for; the duration is not.
    EXPECT_VALUES(MainOf(ExtractKeys(stream.Get(), {Key::Resolution})),
                  {{"ContainerFormat", "MPEG2_TS"}, {"Duration", Absent}});
    // The end of the file cannot be found now, so even a full extraction has to leave the duration
    // out.
    stream->knowsSize = false;
    EXPECT_VALUES(MainOf(Extract(stream.Get())), {{"ContainerFormat", "MPEG2_TS"}, {"Duration", Absent}});
}

TEST(MpegSystemReader, TimesAProgramStreamWhoseTailBeginsWithASyncByte) {
    constexpr std::size_t TailSize = 512 * 1024;
    Bytes film = Video(L"track.mpg");
    film.push_back(0);  // Otherwise its packets lie where those of a transport stream would.
    // This comes after the appended byte, because the offset counts from the final size. If the
    // film were shorter than the tail, the subtraction would wrap around and at() would throw.
    film.at(film.size() - TailSize) = 0x47;
    EXPECT_VALUES(MainOf(Extract(film, L"track.mpg")), {{"Duration", "8"}});
}

/// A file of several gigabytes that repeats a short one.
class RepeatingStream final : public StreamObject<> {
public:
    explicit RepeatingStream(Bytes unit) : unit_(std::move(unit)) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override {
        // The inner minimum keeps the subtraction from wrapping when the position lies beyond the
        // end; the count is then 0. The outer one never exceeds the requested count, so the cast
        // loses nothing.
        count = static_cast<ULONG>(std::min<std::uint64_t>(count, size_ - std::min(position_, size_)));
        // The position runs on over the whole size, and the remainder picks the byte of the unit:
        // with a unit of 1000 bytes, position 2500 reads byte 500.
        std::generate_n(static_cast<BYTE*>(buffer), count, [this] { return unit_[position_++ % unit_.size()]; });
        bytesRead += count;
        return SetOut(read, count);
    }

    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        // STREAM_SEEK_SET, STREAM_SEEK_CUR and STREAM_SEEK_END are 0, 1 and 2, in the order of
        // this array. A negative move works in the unsigned sum as well, since it wraps around:
        // 100 and -40 give 60.
        const std::uint64_t bases[] = {0, position_, size_};
        position_ = bases[origin] + move.QuadPart;
        if (position) position->QuadPart = position_;
        return S_OK;
    }

    std::uint64_t bytesRead = 0;

private:
    const Bytes unit_;
    // Members are initialized in the order of their declaration, so unit_ has to stand above this
    // line. The ULL factor keeps the product in 64 bits, past the 4 GB that a 32-bit size could
    // hold.
    const std::uint64_t size_ = unit_.size() * 5000ULL;
    std::uint64_t position_ = 0;
};

TEST(MpegSystemReader, ReadsLittleOfAHugeFile) {
    for (const auto& [name, duration] : {std::pair(L"long.ts", "12"), std::pair(L"track.mpg", "8")}) {
        const auto stream = Make<RepeatingStream>(Video(name));
        // Each repetition brings the same time stamps, so the first and the last of the huge file
        // are those of the short one, and so is the duration.
        EXPECT_VALUES(MainOf(Extract(stream.Get())), {{"Duration", duration}, {"NumberOfAudioStreams", "1"}});
        // At most 4 MiB may be read, whatever the size.
        EXPECT_LE(stream->bytesRead, 4u << 20);
    }
}

TEST(MpegSystemReader, SurvivesDamagedFiles) {
    for (const wchar_t* name : {L"system.mpg", L"dvd.vob", L"broadcast.ts", L"avseq01.dat"}) {
        Bytes start = Video(name);
        // The damage is done to the first 12,000 bytes, where the headers are, and not spread over
        // the whole film.
        start.resize(12'000);
        ExtractDamagedCopies(start, name, 50);
    }
}

}  // namespace
}  // namespace kvds::test
