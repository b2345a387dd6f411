#include <random>

#include "access/streams/BufferedInputStream.h"
#include "foundation/streams/StreamWrapper.h"
#include "support/Access.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

using Call = TestStream::Call;

ComPtr<TestStream> CreateSource(std::size_t size) {
    std::mt19937 random;
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return Make<TestStream>(bytes);
}

ComPtr<CBufferedInputStream> Buffer(const ComPtr<TestStream>& source, long chunk = 4096, long size = 32768) {
    ComPtr<CBufferedInputStream> stream;
    ThrowIfFailed(CreateBufferedInputStream(chunk, size, &stream));
    ThrowIfFailed(stream->SetSourceStream(source.Get()));
    return stream;
}

std::pair<int, int> BufferedBytes(const ComPtr<CBufferedInputStream>& stream) {
    LONGLONG before = 0;
    LONGLONG after = 0;
    ThrowIfFailed(stream->GetBufferedBytes(&before, &after));
    return {static_cast<int>(before), static_cast<int>(after)};
}

HRESULT SeekTo(IStream* stream, std::int64_t offset, DWORD origin = STREAM_SEEK_SET) {
    return stream->Seek(ToLargeInteger(offset), origin, nullptr);
}

struct Setting {
    long chunk;
    long size;
    bool knowsSize;
    ULONG maxTransfer;
};

class BufferedRun : public testing::TestWithParam<Setting> {};

TEST_P(BufferedRun, AgreesWithAPlainStreamWhateverFails) {
    constexpr std::int64_t Size = 5000;
    const auto source = CreateSource(Size);
    source->knowsSize = GetParam().knowsSize;
    source->maxTransfer = GetParam().maxTransfer;
    const auto stream = Buffer(source, GetParam().chunk, GetParam().size);

    std::mt19937 random(2007);
    const auto below = [&](std::int64_t limit) { return static_cast<std::int64_t>(random() % limit); };
    bool hasFailed = false;
    // The stream hands out what it holds before a failure, which comes with the read that asks for more.
    bool owesFailure = false;
    source->before = [&](Call call) {
        if (below(25) != 0) return S_OK;
        hasFailed = true;
        if (call != Call::Stat) source->position = below(Size);
        return STG_E_READFAULT;
    };

    Bytes plain = source->bytes;
    Bytes buffer(1000);
    std::int64_t position = 0;
    for (int step = 0; step < 6000; ++step) {
        hasFailed = false;
        const std::int64_t choice = below(100);
        if (choice < 50) {
            const auto count = static_cast<ULONG>(below(choice < 40 ? 30 : 1000));
            const std::int64_t available = std::clamp<std::int64_t>(Size - position, 0, count);
            ULONG read = 0;
            const HRESULT result = stream->Read(buffer.data(), count, &read);
            const bool mayFail = hasFailed || owesFailure;
            ASSERT_TRUE(mayFail ? read <= available : read == available) << step;
            ASSERT_EQ(result == S_OK, read == count) << step;
            ASSERT_TRUE(SUCCEEDED(result) || mayFail) << step;
            // Only the end of the data comes short without a failure.
            ASSERT_TRUE(result != S_FALSE || read == available) << step;
            owesFailure = SUCCEEDED(result) && mayFail;
            ASSERT_TRUE(read == 0 || std::equal(buffer.begin(), buffer.begin() + read, plain.begin() + position))
                << step;
            position += read;
        } else if (choice < 94) {
            const std::int64_t target = choice < 80 ? position + below(400) - 200 : below(Size + 200);
            const DWORD origin = choice % 2 ? STREAM_SEEK_SET : STREAM_SEEK_CUR;
            const HRESULT result = SeekTo(stream.Get(), origin == STREAM_SEEK_SET ? target : target - position, origin);
            ASSERT_TRUE(SUCCEEDED(result) ? target >= 0 : hasFailed || owesFailure || target < 0) << step;
            if (SUCCEEDED(result)) position = target;
        } else if (choice < 96 && position < Size) {
            const auto byte = static_cast<std::uint8_t>(step);
            const auto inject = std::exchange(source->before, [](Call) { return S_OK; });
            ASSERT_OK(stream->Write(&byte, 1, nullptr));
            plain[position++] = byte;
            source->before = inject;
            owesFailure = false;
        } else if (choice < 98) {
            ASSERT_OK(stream->SetBufferSize(1 + below(2 * GetParam().size)));
        } else {
            ASSERT_OK(stream->ResetBuffer());
            owesFailure = false;
        }
        ASSERT_EQ(CStreamWrapper(stream.Get()).Seek(0, STREAM_SEEK_CUR), position) << step;
    }
    EXPECT_EQ(source->bytes, plain);
}

INSTANTIATE_TEST_SUITE_P(, BufferedRun,
                         testing::Values(Setting{64, 512, true, MAXDWORD}, Setting{100, 100, true, 37},
                                         Setting{0, 8, true, MAXDWORD}, Setting{64, 300, false, 50}));

TEST(BufferedStream, LeavesTheSourceAloneWhileTheRingCanServe) {
    const auto source = CreateSource(100'000);
    const auto stream = Buffer(source);
    double ratio = 0;
    EXPECT_OK(stream->GetFillRatio(&ratio));
    EXPECT_EQ(ratio, 0.125);

    std::vector<Call> calls;
    source->before = [&](Call call) { return calls.push_back(call), S_OK; };
    ReadText(stream, 4096);
    EXPECT_EQ(BufferedBytes(stream), std::pair(4096, 0));
    EXPECT_OK(SeekTo(stream.Get(), 0));
    EXPECT_EQ(BufferedBytes(stream), std::pair(0, 4096));
    EXPECT_TRUE(calls.empty());

    EXPECT_OK(SeekTo(stream.Get(), -50'000, STREAM_SEEK_END));
    EXPECT_EQ(BufferedBytes(stream), std::pair(2048, 2048));
    EXPECT_EQ(calls, (std::vector{Call::Seek, Call::Stat, Call::Read}));
}

TEST(BufferedStream, FollowsASourceThatGrowsAndFindsTheEndOfOneWithoutASize) {
    const auto source = CreateSource(10);
    const auto stream = Buffer(source);
    source->bytes.resize(30);
    EXPECT_EQ(ReadText(stream, 20).size(), 20u);
    EXPECT_EQ(CStreamWrapper(stream.Get()).Seek(0, STREAM_SEEK_END), 30);
    EXPECT_HR(E_FAIL, SeekTo(stream.Get(), INT64_MAX, STREAM_SEEK_CUR));

    const auto silent = CreateSource(10);
    silent->before = [](Call call) { return call == Call::Stat ? E_NOTIMPL : S_OK; };
    const auto sizeless = Buffer(silent);
    EXPECT_HR(E_FAIL, SeekTo(sizeless.Get(), 0, STREAM_SEEK_END));
    EXPECT_HR(S_FALSE, SeekTo(sizeless.Get(), 90'000));
    EXPECT_OK(SeekTo(sizeless.Get(), 4));
    EXPECT_EQ(ReadText(sizeless).size(), 6u);
}

TEST(BufferedStream, KeepsItsPositionWhenItCannotWriteOrHasNoRoom) {
    const auto source = CreateSource(10'000);
    const auto stream = Buffer(source);
    source->before = [](Call call) { return call == Call::Seek ? E_ABORT : S_OK; };
    EXPECT_HR(E_ABORT, stream->Write("x", 1, nullptr));
    source->before = [](Call) { return S_OK; };

    std::uint8_t byte = 0;
    ASSERT_OK(stream->SetBufferSize(0));
    EXPECT_HR(E_FAIL, stream->Read(&byte, 1, nullptr));
    ASSERT_OK(stream->SetBufferSize(1));
    EXPECT_OK(stream->Read(&byte, 1, nullptr));
    EXPECT_EQ(byte, source->bytes[0]);

    ComPtr<CBufferedInputStream> none;
    EXPECT_HR(E_INVALIDARG, CreateBufferedInputStream(5000, 4096, &none));
}

TEST(BufferedStream, EndsEveryReadAndSeekOnASourceThatKeepsFailingAtOnePlace) {
    // The source delivers the bytes before the break with the failure, and fails there from then on.
    for (const auto& [chunk, size] : {std::pair(64L, 512L), std::pair(4096L, 32768L)}) {
        SCOPED_TRACE(chunk);
        const auto source = CreateSource(10'000);
        source->breaksAt = 3000;
        const auto stream = Buffer(source, chunk, size);
        Bytes bytes(1000);
        std::size_t total = 0;
        HRESULT result = S_OK;
        for (ULONG count = 1; count > 0 || result == S_OK; total += count) {
            result = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &count);
        }
        EXPECT_HR(STG_E_READFAULT, result);
        EXPECT_EQ(total, 3000u);
        EXPECT_HR(STG_E_READFAULT, stream->Read(bytes.data(), 1, nullptr));
        // A short skip and a far one both meet the break, and leave the position where it was.
        EXPECT_HR(STG_E_READFAULT, SeekTo(stream.Get(), 3100));
        EXPECT_HR(STG_E_READFAULT, SeekTo(stream.Get(), 9000));
        EXPECT_EQ(CStreamWrapper(stream.Get()).Seek(0, STREAM_SEEK_CUR), 3000);
        EXPECT_EQ(CStreamWrapper(stream.Get()).Seek(0, STREAM_SEEK_END), 10'000);
    }
}

class MarkedSource final : public StreamObject<IKVDSGenericStreamMarker, Aggregatable> {
public:
    STDMETHODIMP Read(void*, ULONG, ULONG* read) override { return ClearOut(read); }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER* position) override { return ClearOut(position), S_OK; }
};

TEST(BufferedStream, AnswersForItsSourceOnlyWhenThatIsAggregated) {
    for (const bool isAggregated : {true, false}) {
        ComPtr<CBufferedInputStream> stream;
        ComPtr<IUnknown> source;
        ASSERT_OK(CreateBufferedInputStream(16, 16, &stream));
        ASSERT_OK(isAggregated ? CreateAggregatedObject<MarkedSource>(stream->AsInterface(), &source)
                               : CreateObject<MarkedSource>(source.GetAddressOf()));
        ASSERT_OK(stream->SetSource(source.Get()));
        source.Reset();
        EXPECT_EQ(TryQuery<IKVDSGenericStreamMarker>(stream->AsInterface()).Get() != nullptr, isAggregated);
        EXPECT_EQ(ReadText(stream), "");
    }
    EXPECT_FALSE(ModuleLock::IsHeld());
}

}  // namespace
}  // namespace kvds::test
