// http_tests.py runs these against its servers; web_server.py says what each path does.

#include <windows.h>

// They need its types.
#include <wincrypt.h>
#include <wininet.h>

#include <future>
#include <map>

#include "foundation/com/TaskMemory.h"
#include "foundation/streams/StreamWrapper.h"
#include "foundation/text/Text.h"
#include "support/Access.h"
#include "support/Extraction.h"
#include "support/Files.h"

namespace kvds::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// What the tests expect as the size of a stream whose server tells no usable length.
constexpr std::int64_t Unknown = -1;
// The broken and the relenting resource stop after this many bytes, so the value has to match what
// the test server does. It lies behind the first range, which ends at byte 65,535, so the break
// comes in an answer to a later request.
constexpr std::size_t FaultAt = 100'000;

// An unset variable makes the call return 0, which is turned into an exception here. A run without
// its servers thus fails at the setting and not later at a malformed URL.
std::wstring Setting(const std::wstring& name) {
    wchar_t value[MAX_PATH]{};
    ThrowIfFailed(GetEnvironmentVariableW((L"KVDS_" + name).c_str(), value, MAX_PATH) ? S_OK : E_UNEXPECTED);
    return value;
}

std::wstring Url(const std::wstring& path) {
    return Setting(L"WEB_SERVER") + path;
}

/// The bytes that the server has at the offset.
std::string Content(std::int64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        // Each group of four bytes holds its own index, low byte first. Offset 1029 is in group
        // 257, which is 0x101, and its remainder 1 shifts by 8 bits, which gives 1. Bytes taken
        // from a wrong offset therefore show up in a comparison. The pattern repeats only after
        // 2^32 groups, or 16 GiB, beyond the offsets that the tests use.
        byte = static_cast<char>((offset / 4) >> (offset % 4 * 8));
        ++offset;
    }
    return bytes;
}

// Tests name only the members they change, and in the order declared here, as designated
// initializers require. A test that sets flags replaces the default as a whole, which is why many
// repeat HttpReload. A null userAgent leaves the provider's own User-Agent in the request, and a
// bufferSize of 0 gives the unbuffered stream.
struct Options {
    long flags = HttpReload | HttpKeepConnection;
    long bufferSize = 0;
    const wchar_t* userAgent = nullptr;
    std::vector<std::pair<std::wstring, std::wstring>> headers = {};
};

// Tests that loop over 0 and this value run the same checks on an unbuffered and a buffered
// stream, since the two may differ in when a failure appears and in what survives a refused seek.
constexpr long Buffered = 65536;

// Failures while the request is being put together are thrown, and only the result of CreateStream
// is returned. A test that expects an error code, such as E_INVALIDARG for a line break in a
// header, therefore also checks that the error is reported by that last call.
HRESULT TryOpen(const std::wstring& url, const Options& options, IStream** stream) {
    const auto builder = Create<IKVCFHttpHeaderBuilder>(CLSID_KVCFHttpHeaders);
    for (const auto& [name, value] : options.headers) ThrowIfFailed(builder->Add(Bstr(name).Get(), Bstr(value).Get()));
    ComPtr<IKVCFHttpHeaders> headers;
    ThrowIfFailed(builder->GetHeaders(&headers));

    ComPtr<IKVDSCreateStream> source;
    ThrowIfFailed(Create<IKVDSHttpFileStreamFactory>(CLSID_KVDSUriAccessProviderHTTPStream)
                      ->CreateStreamSourceEx(Bstr(url).Get(), 32768, options.bufferSize, Bstr(options.userAgent).Get(),
                                             headers.Get(), options.flags, &source));
    // The source is released on return, so the stream has to work without the caller holding on to
    // it.
    return source->CreateStream(stream);
}

// For tests in which only the result of opening counts; the stream is released at once.
HRESULT TryOpen(const std::wstring& url, const Options& options = {}) {
    ComPtr<IStream> stream;
    return TryOpen(url, options, &stream);
}

// For tests that take the opening for granted: a failure becomes an exception, which ends the test
// there.
ComPtr<IStream> Open(const std::wstring& url, const Options& options = {}) {
    ComPtr<IStream> stream;
    ThrowIfFailed(TryOpen(url, options, &stream));
    return stream;
}

// Drops the new position. Tests that check it seek through CStreamWrapper instead.
HRESULT Seek(const ComPtr<IStream>& stream, std::int64_t move, DWORD origin = STREAM_SEEK_SET) {
    return stream->Seek(ToLargeInteger(move), origin, nullptr);
}

/// Fails the test when a byte comes.
HRESULT ReadNothing(const ComPtr<IStream>& stream) {
    char byte = 0;
    // Starts at 1, so the check below also fails when the stream leaves the count untouched, for
    // example on an error.
    ULONG count = 1;
    const HRESULT result = stream->Read(&byte, 1, &count);
    EXPECT_EQ(count, 0u);
    return result;
}

std::string ReadToTheEnd(const ComPtr<IStream>& stream) {
    std::string all;
    char bytes[10'000];
    // Only the count ends the loop, and it starts at 1 to let the first read happen. The result is
    // dropped, so a failure that brings bytes is read past and one without bytes looks like the
    // end. Callers notice a loss by comparing the whole content. The append runs after each read,
    // and the last one adds nothing.
    for (ULONG count = 1; count > 0; all.append(bytes, count)) stream->Read(bytes, sizeof bytes, &count);
    return all;
}

/// Copies all that the stream gives, as a caller who saves it does.
HRESULT CopyAll(const ComPtr<IStream>& stream, std::string& bytes) {
    ComPtr<IStream> copy;
    ThrowIfFailed(CreateStreamOnHGlobal(nullptr, TRUE, &copy));
    // Asks for more than any resource has, so a complete copy ends with S_FALSE and not S_OK. That
    // is what callers check to tell the end from a failure.
    const HRESULT result = stream->CopyTo(copy.Get(), {.QuadPart = ~0ULL}, nullptr, nullptr);
    // Writing has left the copy's position behind the last byte, so without this the read below
    // would find nothing. It happens after a failed copy too, so callers can check what came
    // before the failure.
    ThrowIfFailed(Seek(copy, 0));
    bytes = ReadToTheEnd(copy);
    return result;
}

/// Reads in steps, as a caller who goes on while bytes come, and returns what ended it.
HRESULT ReadInSteps(const ComPtr<IStream>& stream, ULONG step, std::string& all) {
    std::string bytes(step, '\0');
    all.clear();
    for (;;) {
        ULONG count = 0;
        const HRESULT result = stream->Read(bytes.data(), step, &count);
        all.append(bytes, 0, count);
        // Goes on after S_OK, and after S_FALSE as long as it brought bytes. Any other result ends
        // the loop at once, even if bytes came with it, and those have been appended already. This
        // is the difference from ReadWhileBytesCome, which reads on after such a failure.
        if (result != S_OK && (result != S_FALSE || count == 0)) return result;
    }
}

std::int64_t SizeOf(const ComPtr<IStream>& stream) {
    return CStreamWrapper(stream.Get()).GetSize();
}

/// Asks for the whole resource at once from a server that stops sending: the read fails, what came is right, and the
/// stream still has the server's length and fails there again. Returns how much came.
ULONG ReadUntilItFails(const ComPtr<IStream>& stream, std::size_t size) {
    std::string bytes(size, '\0');
    ULONG count = 0;
    // One read has to report both the failure and the bytes that came before it.
    EXPECT_HR(STG_E_READFAULT, stream->Read(bytes.data(), static_cast<ULONG>(size), &count));
    EXPECT_TRUE(bytes.starts_with(Content(0, count)));
    EXPECT_EQ(SizeOf(stream), static_cast<std::int64_t>(size));
    // The position is now behind the bytes that came. Another read there must fail again and not
    // report S_FALSE, which a caller would take for the end.
    EXPECT_HR(STG_E_READFAULT, ReadNothing(stream));
    return count;
}

/// Reads on while bytes come, as a copier that is not put off by a failure that brings some, and returns what ended
/// it: S_FALSE or a failure with no bytes.
HRESULT ReadWhileBytesCome(const ComPtr<IStream>& stream, std::string& all) {
    std::string bytes(50'000, '\0');
    all.clear();
    for (;;) {
        ULONG count = 0;
        const HRESULT result = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &count);
        all.append(bytes, 0, count);
        // A failure that brought bytes does not end the loop; the next read has to show whether
        // more comes. With a server that recovers, the result is S_FALSE after the last byte,
        // otherwise the failure that came alone.
        if (result != S_OK && count == 0) return result;
    }
}

// Copies all the facts of the stream's latest answer when it is built. It holds no reference to
// the stream, so it can be made from a temporary one and used after that is gone.
struct Response {
    explicit Response(const ComPtr<IStream>& stream) {
        const auto info = Query<IKVDSHttpResponseInfo>(stream);
        ThrowIfFailed(info->GetRedirected(&redirected));
        ThrowIfFailed(info->GetEffectiveUrl(url.Put()));
        ThrowIfFailed(info->GetHttpVersion(version.Put()));
        ThrowIfFailed(info->GetStatusCode(&status));
        ThrowIfFailed(info->GetStatusText(statusText.Put()));

        ComPtr<IKVCFHttpHeaders> all;
        ComPtr<IKVCFHttpHeaderEnumerator> each;
        ThrowIfFailed(info->GetResponseHeaders(&all));
        ThrowIfFailed(all->GetEnumerator(&each));
        Bstr name;
        Bstr value;
        // A failing MoveNext ends the loop just as the end of the headers does, so a test notices
        // only by a header that it misses.
        for (VARIANT_BOOL more = VARIANT_FALSE; SUCCEEDED(each->MoveNext(&more)) && more;) {
            ThrowIfFailed(each->GetName(name.Put()));
            ThrowIfFailed(each->GetValue(value.Put()));
            // Tests look names up in capitals, and the map distinguishes case. Of several headers
            // with the same name, the last value stays.
            headers[name.ToString()] = value.ToString();
        }
    }

    VARIANT_BOOL redirected = VARIANT_FALSE;
    Bstr url;
    Bstr version;
    long status = 0;
    Bstr statusText;
    std::map<std::wstring, std::wstring> headers;
};

/// The server numbers its answers.
int LastRequestOf(const ComPtr<IStream>& stream) {
    // A later request of the same stream changes the number, so the difference of two calls tells
    // how many requests a step made. Only differences are compared, since the absolute number
    // depends on what ran before. A missing header throws.
    return std::stoi(Response(stream).headers.at(L"X-REQUEST"));
}

/// What the server has sent of its resources so far.
std::int64_t SentByServer() {
    return std::stoll(ReadText(Open(Url(L"/sent/0"))));
}

TEST(HttpProvider, ServesThreeSchemesAndTwoAccessors) {
    const auto provider = Create<IKVDSUriAccessProvider>(CLSID_KVDSUriAccessProviderHTTPStream);
    const struct {
        const wchar_t* uri;
        BSTR name;
        HRESULT expected;
    } cases[] = {
        {L"SHOUT://host:8000/live", Accessor::LowLevelCreateStream, S_OK},
        {L"shoutcast://host/live", Accessor::LowLevelCreateStream, KVDS_E_SCHEME_NOT_SERVED},
        {L"ftp://host/file", Accessor::SourceInfo, S_OK},
        {L"http://host:port/", Accessor::SourceInfo, KVDS_E_URI_NOT_USABLE},
        {L"http://host/", Accessor::Directory, KVDS_E_ACCESSOR_NOT_SERVED},
        {L"", Accessor::SourceInfo, E_INVALIDARG},
    };
    for (const auto& [uri, name, expected] : cases) {
        // SHOUT in capitals shows that the case of a scheme does not matter, and shoutcast that a
        // scheme which merely starts with a known one is refused. A port that is no number makes
        // the URI unusable, which is another error than an unknown scheme or accessor.
        EXPECT_HR(expected, provider->GetAccessor(Bstr(uri).Get(), name, Variant().Put())) << uri;
    }

    for (const std::wstring uri : {L"http://host/a", L"https://host/a", L"shout://host/a"}) {
        EXPECT_EQ(SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(uri, Accessor::SourceInfo)), uri);
        const auto source = AccessorOf<IKVDSLowLevelCreateStream>(uri, Accessor::LowLevelCreateStream);
        ComPtr<IStream> stream;
        // Each of the two calls asks for writing in one argument only, so each argument is checked
        // on its own.
        EXPECT_HR(E_NOTIMPL, source->CreateStream(StreamReadWrite, StreamRead, &stream));
        EXPECT_HR(E_NOTIMPL, source->CreateStream(StreamRead, StreamWrite, &stream));
    }
}

TEST(HttpStream, ByUriItIsBufferedAndTellsTheFactsOfTheResponse) {
    {
        const std::wstring url = Url(L"/ranges/1000?a=b");
        const auto stream = AccessorOf<IStream>(url, Accessor::Stream);
        EXPECT_EQ(ReadText(stream), Content(0, 1000));
        long bufferSize = 0;
        EXPECT_OK(Query<IKVDSStreamBufferManipulation>(stream)->GetBufferSize(&bufferSize));
        // Without a size from the caller, the stream opened by URI buffers 8 MiB, or 8,388,608
        // bytes.
        EXPECT_EQ(bufferSize, 8 << 20);

        STATSTG status{};
        ASSERT_OK(stream->Stat(&status, STATFLAG_DEFAULT));
        // Stat allocates the name and leaves it to the caller, so the pointer type has to free it.
        EXPECT_EQ(CoTaskMemPtr<wchar_t>(status.pwcsName).get(), url);
        EXPECT_EQ(status.cbSize.QuadPart, 1000u);

        Response response(stream);
        // The whole resource was read, but the status is 206 and not 200, because the stream asks
        // for a range from its first request on.
        EXPECT_EQ(response.status, 206);
        EXPECT_EQ(response.statusText.View(), L"Partial Content");
        EXPECT_EQ(response.version.View(), L"1.1");
        EXPECT_EQ(response.url.View(), url);
        EXPECT_FALSE(response.redirected);
        // The value has a colon of its own, so the line may be split only at the first one. The
        // index operator gives an empty text for a missing header, which fails the check without
        // an exception.
        EXPECT_EQ(response.headers[L"X-PADDED"], L"a: b");
    }
    // This succeeds only when no object of the library is alive any more. The inner block has to
    // end first to release the stream and what was queried from it.
    EXPECT_OK(CanUnloadNow());
}

TEST(HttpStream, SendsItsOwnHeadersAndTheCallersWhole) {
    // The echo resource answers with the request as it arrived. The space in the path has to
    // arrive as %20, and the first range covers 65,536 bytes.
    EXPECT_THAT(ReadText(Open(Url(L"/echo/a b/0?c=d"))),
                AllOf(StartsWith("GET /echo/a%20b/0?c=d HTTP/1.1\n"), HasSubstr("\nRange: bytes=0-65535\n"),
                      HasSubstr("\nUser-Agent: Keva Orla/1.5.3.0 (compatible; Keva AG; Keva Orla 1.5.3.0)\n"),
                      HasSubstr("\nAccept: application/*, text/*, audio/*, video/*, image/*, */*\n"),
                      HasSubstr("\nPragma: no-cache\n")));

    // A header without a name has to be left out without spoiling the request. The long value has
    // to arrive uncut. Of the empty one nothing more is asked than that the others still arrive.
    const Options options{.userAgent = L"Mine",
                          .headers = {{L"", L"nameless"}, {L"X-Empty", L""}, {L"X-Long", std::wstring(3000, L'x')}}};
    EXPECT_THAT(ReadText(Open(Url(L"/echo/0"), options)),
                AllOf(HasSubstr("\nUser-Agent: Mine\n"), HasSubstr("\nX-Long: " + std::string(3000, 'x') + "\n"),
                      Not(HasSubstr("nameless"))));
}

TEST(HttpStream, KeepsTheFragmentToItself) {
    // Takes "http" off the server's URL and keeps the rest from "://" on, so the same server is
    // reached through the shout scheme.
    const std::wstring station = L"shout" + Url(L"").substr(4);
    const struct {
        std::wstring url;
        const char* requested;
    } cases[] = {
        {Url(L"/echo/0#t=10"), "/echo/0"},
        {Url(L"/echo/0?c=d#t=10#more"), "/echo/0?c=d"},
        {Url(L"/echo/a%23b/0#"), "/echo/a%23b/0"},
        {station + L"/echo/0#t=10", "/echo/0"},
    };
    for (const auto& [url, requested] : cases) {
        // The space behind the path matters: it fails the check when a piece of the fragment is
        // still sent. The fragment begins at the first "#", while an escaped %23 belongs to the
        // path and stays.
        const auto requestLine = StartsWith("GET " + std::string(requested) + " ");
        EXPECT_THAT(ReadText(AccessorOf<IStream>(url, Accessor::Stream)), requestLine) << ToUtf8(url);
        EXPECT_THAT(ReadText(Open(url)), requestLine) << ToUtf8(url);
    }
}

TEST(HttpStream, RefusesTextThatWouldChangeTheRequest) {
    const std::wstring url = Url(L"/echo/0");
    // A pair of carriage return and line feed, a line feed alone and a carriage return in a name
    // are each refused, since any of them could end the header line and start another.
    EXPECT_HR(E_INVALIDARG, TryOpen(url, {.userAgent = L"Mine\r\nCookie: a"}));
    EXPECT_HR(E_INVALIDARG, TryOpen(url, {.headers = {{L"X-A", L"b\nCookie: a"}}}));
    EXPECT_HR(E_INVALIDARG, TryOpen(url, {.headers = {{L"X-A\r", L"b"}}}));
    // The line break is escaped here, but the user information is decoded before it is used, so it
    // has to be refused as well.
    EXPECT_HR(E_INVALIDARG, TryOpen(L"http://a%0D%0Ab@127.0.0.1/"));
    // In a path the escapes are sent as they are, so this one may be requested. The echo must not
    // show them as a new header line.
    EXPECT_THAT(ReadText(Open(Url(L"/echo/a%0D%0AX-B:%20c/0"))), Not(HasSubstr("\nX-B")));
}

TEST(HttpStream, ASeekIntoTheDataIsARequestAndOneToTheEndIsNot) {
    // Larger than 2^32, so a length or position cut to 32 bits would fail the checks below.
    constexpr std::int64_t Size = 6'000'000'000;
    const auto stream = Open(Url(L"/ranges/6000000000"));
    const int first = LastRequestOf(stream);
    EXPECT_EQ(ReadText(stream, 10), Content(0, 10));

    EXPECT_EQ(CStreamWrapper(stream.Get()).Seek(0, STREAM_SEEK_END), Size);
    EXPECT_HR(S_FALSE, ReadNothing(stream));
    // One byte behind the end can be sought, but reading there is an error, whereas reading
    // exactly at the end gives S_FALSE.
    ASSERT_OK(Seek(stream, 1, STREAM_SEEK_CUR));
    EXPECT_HR(STG_E_UNKNOWN, ReadNothing(stream));
    ASSERT_OK(Seek(stream, 10));
    // The three refused seeks must leave the position at 10, from which the next read goes on. The
    // second would overflow 64 bits, and 3 is one more than the highest origin.
    EXPECT_HR(STG_E_SEEKERROR, Seek(stream, -1));
    EXPECT_HR(STG_E_SEEKERROR, Seek(stream, INT64_MAX, STREAM_SEEK_END));
    EXPECT_HR(STG_E_INVALIDFUNCTION, Seek(stream, 0, 3));
    // Ends at byte 60,010, within the first range of 65,536 bytes, so no request is needed.
    // Neither did the detour to the end cost one.
    EXPECT_EQ(ReadText(stream, 60'000), Content(10, 60'000));
    EXPECT_EQ(LastRequestOf(stream), first);

    ASSERT_OK(Seek(stream, -9, STREAM_SEEK_END));
    EXPECT_EQ(ReadText(stream), Content(Size - 9, 9));
    ASSERT_OK(Seek(stream, 5));
    EXPECT_EQ(ReadText(stream, 10), Content(5, 10));
    // One request for the seek to the last nine bytes and one for the seek back to 5, as neither
    // place is in the answer that was being read.
    EXPECT_EQ(LastRequestOf(stream), first + 2);
}

TEST(HttpStream, WhereverItReadsTheServerSendsLittleMore) {
    constexpr std::int64_t Offset = 4LL << 30;
    const std::int64_t before = SentByServer();
    {
        // The resource is 5 GiB long and the position 4 GiB into it. A stream that asked for
        // everything up to the end would make the server send far more than the 4 MiB allowed
        // below. The stream is released before the second count.
        const auto stream = AccessorOf<IStream>(Url(L"/ranges/5368709120"), Accessor::Stream);
        ASSERT_OK(Seek(stream, Offset));
        EXPECT_EQ(ReadText(stream, 16), Content(Offset, 16));
    }
    EXPECT_LE(SentByServer() - before, 4 << 20);
}

TEST(HttpStream, ReadsOnInWiderRanges) {
    constexpr std::size_t Size = 20'000'000;
    const auto stream = AccessorOf<IStream>(Url(L"/ranges/20000000"), Accessor::Stream);
    // Opening has already made the first request, so the count below adds 1 to the difference.
    const int first = LastRequestOf(stream);
    // Compared inside EXPECT_TRUE, so that a failure does not print twice 20 million bytes.
    EXPECT_TRUE(ReadToTheEnd(stream) == Content(0, Size));
    // Doubling from 64 KiB up to 4 MiB, seven requests take the first 8 MiB and three more the rest.
    EXPECT_LE(LastRequestOf(stream) - first + 1, 10);
}

TEST(HttpStream, CopiesAndClonesFromItsPosition) {
    const auto stream = Open(Url(L"/ranges/2600000"));
    ComPtr<IStream> copy;
    ASSERT_OK(CreateStreamOnHGlobal(nullptr, TRUE, &copy));
    ASSERT_OK(Seek(stream, 7));
    ULARGE_INTEGER read{};
    ULARGE_INTEGER written{};
    ASSERT_OK(stream->CopyTo(copy.Get(), {.QuadPart = 2'500'000}, &read, &written));
    EXPECT_EQ(read.QuadPart, 2'500'000u);
    EXPECT_EQ(written.QuadPart, 2'500'000u);

    ComPtr<IStream> clone;
    // The copy has moved the stream from 7 to 2,500,007, and the clone has to start there.
    ASSERT_OK(stream->Clone(&clone));
    EXPECT_HR(S_FALSE, clone->CopyTo(copy.Get(), {.QuadPart = ~0ULL}, &read, nullptr));
    // What is left behind 2,500,007 of 2,600,000 bytes. As that is less than was asked for, the
    // result is S_FALSE.
    EXPECT_EQ(read.QuadPart, 99'993u);
    ASSERT_OK(Seek(copy, 0));
    EXPECT_TRUE(ReadToTheEnd(copy) == Content(7, 2'599'993));
    // The clone has read to the end, but the original still stands where its own copy stopped.
    EXPECT_EQ(ReadText(stream, 8), Content(2'500'007, 8));
}

TEST(HttpStream, ReadsTheSizeFromContentRange) {
    const std::pair<const wchar_t*, std::int64_t> cases[] = {
        {L"BYTES {0}-{1}/{2}", 1000},   {L"bytes {0}-{1}/*", Unknown}, {L"{0}-{1}/{2}", Unknown},
        {L"bytes {0}-{1}/-5", Unknown}, {L"nonsense", Unknown},        {L"bytes {0}-{1}/99999999999999999999", Unknown},
    };
    // X-Form tells the server how to write its Content-Range: {0}, {1} and {2} are the first byte,
    // the last byte and the total. The unit is needed, in any case of letters. A star, a negative
    // total and one beyond 64 bits all leave the size unknown.
    for (const auto& [form, size] : cases) {
        SCOPED_TRACE(ToUtf8(form));
        const auto stream = Open(Url(L"/form/1000"), {.headers = {{L"X-Form", form}}});
        EXPECT_EQ(SizeOf(stream), size);
        // The end can only be sought when the size is known. Reading works either way, as the last
        // check shows.
        EXPECT_HR(size == Unknown ? STG_E_SEEKERROR : S_OK, Seek(stream, 0, STREAM_SEEK_END));
        EXPECT_OK(Seek(stream, 0));
        EXPECT_EQ(ReadText(stream), Content(0, 1000));
    }
}

TEST(HttpStream, OpensWhateverTheStatus) {
    EXPECT_EQ(Response(Open(Url(L"/missing/0"), {.bufferSize = Buffered})).status, 404);

    // An empty resource has no byte for the range that is asked for, so the server answers 416. To
    // the reader that is an ordinary end and not a failure.
    const auto empty = Open(Url(L"/ranges/0"), {.bufferSize = Buffered});
    EXPECT_EQ(Response(empty).status, 416);
    EXPECT_HR(S_FALSE, ReadNothing(empty));

    // The answer to a HEAD request has headers but no body. Opening succeeds and the length can be
    // seen among the headers, but reading and seeking both fail.
    const auto head = Open(Url(L"/ranges/1000"), {.flags = HttpHeadRequest, .bufferSize = Buffered});
    EXPECT_EQ(Response(head).headers[L"CONTENT-LENGTH"], L"1000");
    EXPECT_HR(STG_E_FILENOTFOUND, ReadNothing(head));
    EXPECT_HR(STG_E_FILENOTFOUND, Seek(head, 0));

    // No answer at all is different from an answer with an error status: here opening itself
    // fails, with the connection error.
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_INTERNET_CANNOT_CONNECT), TryOpen(L"http://127.0.0.1:1/"));
}

HRESULT GetMetaData(const std::wstring& uri, long flags, ComPtr<IKVCFMetaData>& metaData) {
    return AccessorOf<IKVDSGetObjectMetaData>(uri, Accessor::GetObjectMetaData)->GetObjectMetaData(flags, &metaData);
}

TEST(HttpObject, AnErrorPageIsNoMetaDataOfTheObjectButCanBeRead) {
    constexpr long ExtractAndStore = ExtractAlways | StoreExtracted;
    constexpr long Stored = 0;
    const TempFolder folder;
    ComPtr<IKVCFMetaData> metaData;
    // A missing local file sets the measure: each refused URL below has to give this same result,
    // so callers need not tell the two apart.
    const HRESULT missingFile = GetMetaData(folder / L"missing.mp3", ExtractAndStore, metaData);
    ASSERT_FALSE(metaData);

    for (const wchar_t* path :
         {L"/refused/401/song.mp3", L"/refused/403/song.mp3", L"/missing/song.mp3", L"/refused/416/song.mp3",
          L"/refused/500/song.mp3", L"/refused/503/song.mp3", L"/lost/song.mp3"}) {
        SCOPED_TRACE(ToUtf8(path));
        EXPECT_HR(missingFile, GetMetaData(Url(path), ExtractAndStore, metaData));
        EXPECT_FALSE(metaData);
        // Asks only for what is stored. Finding nothing shows that the call before has not stored
        // the error page's data under the object's URI.
        EXPECT_OK(GetMetaData(Url(path), Stored, metaData));
        EXPECT_FALSE(metaData);
    }
    // A redirect is no refusal: the file it leads to is read, and the call gives its metadata.
    ASSERT_OK(GetMetaData(Url(L"/moved/song.mp3"), ExtractAndStore, metaData));
    EXPECT_VALUES(MainOf(metaData), {{"FileName", "song.mp3"}, {"ContainerFormat", "MP3"}});

    for (const wchar_t* path : {L"/missing/song.mp3", L"/lost/song.mp3"}) {
        // The same URLs opened as streams do give the error page, with its status.
        const auto page = AccessorOf<IStream>(Url(path), Accessor::Stream);
        EXPECT_EQ(Response(page).status, 404);
        EXPECT_EQ(ReadText(page), "An error page.");
    }
}

TEST(HttpObject, TheThirdVersionSaysWhyTheContentCannotBeRead) {
    const auto accessorOf = [](const std::wstring& uri) {
        return AccessorOf<IKVDSGetObjectMetaData3>(uri, Accessor::GetObjectMetaData);
    };
    ComPtr<IKVCFMetaData> metaData;
    ComPtr<IKVDSHttpResponseInfo> refusal;
    // The HTTP status becomes the code of the result, so 404 gives 0x80190194. The refusal lets
    // the caller ask for the details of that answer.
    EXPECT_HR(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_HTTP, 404),
              accessorOf(Url(L"/lost/song.mp3"))->GetObjectMetaData3(ExtractAlways, nullptr, &metaData, &refusal));
    EXPECT_FALSE(metaData);
    ASSERT_TRUE(refusal);
    Bstr text;
    ASSERT_OK(refusal->GetStatusText(text.Put()));
    EXPECT_EQ(text.ToString(), L"Not Found");

    const TempFolder folder;
    const std::pair<std::wstring, HRESULT> failures[] = {
        {L"http://127.0.0.1:1/song.mp3", HRESULT_FROM_WIN32(ERROR_INTERNET_CANNOT_CONNECT)},
        {folder / L"missing.mp3", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const auto& [uri, failure] : failures) {
        SCOPED_TRACE(ToUtf8(uri));
        EXPECT_HR(failure, accessorOf(uri)->GetObjectMetaData3(ExtractAlways, nullptr, &metaData, &refusal));
        EXPECT_FALSE(metaData);
        // No HTTP answer came in either case, so there is only the failure and no refusal.
        EXPECT_FALSE(refusal);
    }
    // Content that can be read is no failure, and one that is not asked for neither.
    ASSERT_OK(accessorOf(Url(L"/ranges/song.mp3"))->GetObjectMetaData3(ExtractAlways, nullptr, &metaData, &refusal));
    EXPECT_VALUES(MainOf(metaData), {{"FileName", "song.mp3"}, {"ContainerFormat", "MP3"}});
    EXPECT_OK(accessorOf(Url(L"/missing/song.mp3"))->GetObjectMetaData3(0, nullptr, &metaData, &refusal));
    EXPECT_FALSE(metaData);
    EXPECT_FALSE(refusal);
}

TEST(HttpStream, FollowsRedirectsUnlessToldNotTo) {
    const auto stream = Open(Url(L"/moved/1000"));
    ASSERT_OK(Seek(stream, 500));
    // The seek after the redirect has to reach the target at the right offset, so 500 of its 1000
    // bytes are left.
    EXPECT_EQ(ReadText(stream), Content(500, 500));
    EXPECT_TRUE(Response(stream).redirected);
    EXPECT_EQ(Response(stream).url.View(), Url(L"/ranges/1000"));
    EXPECT_TRUE(Response(Open(Url(L"/query/1000?old"))).redirected);

    // These flags replace the default ones, and the answer is read from a temporary stream. The
    // redirect itself is the answer then, and its status is what the caller sees.
    const Response unfollowed(Open(Url(L"/moved/1000"), {.flags = HttpReload | HttpNoRedirect}));
    EXPECT_EQ(unfollowed.status, 302);
    EXPECT_FALSE(unfollowed.redirected);
}

/// While it lives, the user's settings send requests through a proxy.
class Proxy {
public:
    explicit Proxy(const std::wstring& server) {
        // The function returns a Win32 error code and not an HRESULT, hence the conversion. When
        // it throws, neither value has been written yet.
        ThrowIfFailed(HRESULT_FROM_WIN32(
            RegCreateKeyExW(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr)));
        const DWORD enable = 1;
        RegSetValueExW(key_, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), sizeof enable);
        // The size of a text in the registry is counted in bytes and includes the terminating
        // null.
        RegSetValueExW(key_, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                       static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t)));
    }
    ~Proxy() {
        RegDeleteValueW(key_, L"ProxyEnable");
        RegDeleteValueW(key_, L"ProxyServer");
        RegCloseKey(key_);
    }

private:
    static constexpr wchar_t Key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    HKEY key_ = nullptr;
};

TEST(HttpStream, GoesAroundTheProxyWhenToldTo) {
    // The test server serves a proxy's requests too, and echoes their request line.
    const Proxy proxy(Url(L"").substr(7));
    const std::wstring url = Url(L"/echo/0");
    // A client writes the whole URL into the request line for a proxy, but only the path for the
    // server itself. This is how the echo tells which way the request went.
    EXPECT_THAT(ReadText(Open(url)), StartsWith("GET " + ToUtf8(url) + " "));
    EXPECT_THAT(ReadText(Open(url, {.flags = HttpReload | HttpDirect})), StartsWith("GET /echo/0 "));
}

// The server's "to" resource redirects to whatever this header names, so a test can choose the
// location.
Options RedirectTo(const std::wstring& location) {
    return {.headers = {{L"X-To", location}}};
}

TEST(HttpStream, RequestsALocationAsItIsWritten) {
    const std::wstring target = L"/echo/a%2Fb~/0?key=a~b%2B_-&next=http://c//d";
    // The target in four forms: as a path, as a full URL with a fragment, without the scheme from
    // "//" on, and relative to /to/0, where ".." leads to the root. The escapes, the tilde and the
    // double slash have to arrive in each case exactly as written.
    for (const std::wstring& location : {target, Url(target) + L"#part", Url(target).substr(5), L".." + target}) {
        EXPECT_THAT(ReadText(Open(Url(L"/to/0?old"), RedirectTo(location))), StartsWith("GET " + ToUtf8(target) + " "))
            << ToUtf8(location);
    }
}

TEST(HttpStream, GivesUpOnRedirectsThatLeadNowhere) {
    constexpr HRESULT Failed = HRESULT_FROM_WIN32(ERROR_HTTP_REDIRECT_FAILED);
    // The first leads round in a circle, the second out of HTTP to a local file. Both end with the
    // same error and without a stream.
    EXPECT_HR(Failed, TryOpen(Url(L"/circle/0")));
    EXPECT_HR(Failed, TryOpen(Url(L"/to/0"), RedirectTo(L"file:///C:/secret.txt")));
}

TEST(HttpStream, LogsInWithTheUserInformation) {
    const auto login = [](const wchar_t* userInfo, int realm, long flags = HttpReload) {
        return Response(Open(Url(Format(L"/private/%d", realm)).insert(7, userInfo), {.flags = flags}));
    };
    EXPECT_EQ(login(L"", 1).status, 401);
    EXPECT_EQ(login(L"ann:wrong@", 2).status, 401);
    EXPECT_EQ(login(L"guest@", 3, HttpReload | HttpNoAuthentication).status, 401);
    EXPECT_EQ(login(L"guest@", 4).status, 206);
    // %40 and %3A stand for "@" and ":". They must be decoded only after the text has been split
    // at its real separators, or the password would be cut in the wrong place.
    const Response response = login(L"ann:p%40ss%3Aword@", 5);
    EXPECT_EQ(response.status, 206);
    // Being asked for the login first and then answered is not a redirect.
    EXPECT_FALSE(response.redirected);
}

TEST(HttpStream, ALoginFollowsARedirectOnlyOnItsOwnServer) {
    const std::wstring start = Url(L"/to/0").insert(7, L"guest@");
    // Exchanges the nine characters of the host for another name of the same machine. The port
    // stays the same, yet it counts as another server, so the login must not go there and the
    // answer is 401.
    const std::wstring elsewhere = Url(L"/private/other/6").replace(7, 9, L"localhost");
    EXPECT_EQ(Response(Open(start, RedirectTo(elsewhere))).status, 401);
    EXPECT_EQ(Response(Open(start, RedirectTo(Url(L"/private/own/7")))).status, 206);
}

TEST(HttpStream, AsksForEveryWindowWhereTheFirstWasAnswered) {
    constexpr std::size_t Size = 2'000'000;
    const auto requestsToRead = [](const std::wstring& url, const Options& options = {}) {
        const auto stream = Open(url, options);
        const int first = LastRequestOf(stream);
        EXPECT_TRUE(ReadToTheEnd(stream) == Content(0, Size));
        STATSTG status{};
        EXPECT_OK(stream->Stat(&status, STATFLAG_DEFAULT));
        // The stream keeps the name it was opened with, including the login, whatever location the
        // data came from.
        EXPECT_EQ(CoTaskMemPtr<wchar_t>(status.pwcsName).get(), url);
        return std::pair(LastRequestOf(stream) - first, Response(stream).redirected != VARIANT_FALSE);
    };
    const std::wstring login = Url(L"").insert(7, L"guest@");
    const struct {
        std::wstring url;
        Options options;
        std::wstring location;
    } cases[] = {
        {Url(L"/moved/2000000"), {}, Url(L"/ranges/2000000")},
        {Url(L"/to/0"), RedirectTo(L"/moved/2000000"), Url(L"/ranges/2000000")},
        {login + L"/to/0", RedirectTo(L"/private/own/2000000"), login + L"/private/own/2000000"},
    };
    for (const auto& [url, options, location] : cases) {
        SCOPED_TRACE(ToUtf8(url));
        // Reading through the redirect has to take as many further requests as reading the
        // location directly. A stream that went through the redirect again for each window would
        // need more.
        EXPECT_EQ(requestsToRead(url, options), std::pair(requestsToRead(location).first, true));
    }
}

TEST(HttpStream, ARefusedSeekCostsNothing) {
    for (const long bufferSize : {0L, Buffered}) {
        const auto stream = Open(Url(L"/plain/300000"), {.bufferSize = bufferSize});
        EXPECT_EQ(SizeOf(stream), 300'000);
        EXPECT_EQ(ReadText(stream, 10), Content(0, 10));
        // This server sends the whole resource whatever range is asked for, so seeking is refused.
        // The refusal must leave the answer being read alone: the rest goes on at byte 10 and
        // brings the other 299,990.
        EXPECT_HR(E_UNEXPECTED, Seek(stream, 200'000));
        EXPECT_HR(E_UNEXPECTED, Seek(stream, 0, STREAM_SEEK_END));
        EXPECT_TRUE(ReadToTheEnd(stream) == Content(10, 299'990)) << bufferSize;
    }
}

TEST(HttpStream, BytesFromAnotherPlaceAreNeverDelivered) {
    for (const wchar_t* path : {L"/forgetful/300000", L"/shifted/300000", L"/failing/300000"}) {
        SCOPED_TRACE(ToUtf8(path));
        const auto stream = Open(Url(path));
        EXPECT_HR(STG_E_SEEKERROR, Seek(stream, 200'000));
        // Without a buffer the first answer has been given up for the seek, so nothing is left to
        // read. The buffered stream below stays at its old position and still has the first bytes.
        EXPECT_HR(STG_E_FILENOTFOUND, ReadNothing(stream));

        const auto buffered = Open(Url(path), {.bufferSize = Buffered});
        EXPECT_HR(STG_E_SEEKERROR, Seek(buffered, 200'000));
        EXPECT_EQ(ReadText(buffered, 100), Content(0, 100));
    }
    // Opening succeeds here, but already the first read has nothing that it may deliver.
    EXPECT_HR(STG_E_FILENOTFOUND, ReadNothing(Open(Url(L"/late/1000"))));
}

TEST(HttpStream, AsksAgainWhereTheServerBreaksOffAndFailsWhenNothingComes) {
    // Its range goes on, but it sends nothing past FaultAt, not even when asked again from there.
    EXPECT_EQ(ReadUntilItFails(Open(Url(L"/broken/300000")), 300'000), FaultAt);

    for (const long bufferSize : {0L, Buffered}) {
        SCOPED_TRACE(bufferSize);
        std::string copied;
        EXPECT_HR(STG_E_READFAULT, CopyAll(Open(Url(L"/broken/300000"), {.bufferSize = bufferSize}), copied));
        // Just an upper limit: how much of the data before the break reaches the copy is left
        // open, but what does must be right.
        EXPECT_LE(copied.size(), FaultAt);
        EXPECT_TRUE(copied == Content(0, copied.size()));

        // One that breaks off once sends the rest when asked again.
        EXPECT_HR(S_FALSE, CopyAll(Open(Url(L"/interrupted/300000"), {.bufferSize = bufferSize}), copied));
        EXPECT_TRUE(copied == Content(0, 300'000));

        // One that sends less than it was asked for, and says so, is asked for the rest.
        EXPECT_TRUE(ReadToTheEnd(Open(Url(L"/capped/300000"), {.bufferSize = bufferSize})) == Content(0, 300'000));
        // So is one that does not tell the size, until it has nothing left.
        const Options unsized{.bufferSize = bufferSize, .headers = {{L"X-Form", L"bytes {0}-{1}/*"}}};
        EXPECT_TRUE(ReadToTheEnd(Open(Url(L"/form/300000"), unsized)) == Content(0, 300'000));
    }
}

TEST(HttpStream, ReadsOnWhereTheServerServesRangesOnlyFromTheStart) {
    // Its answer to a later window is all of the resource, which is read on from there; seeking is over.
    for (const long bufferSize : {0L, Buffered}) {
        SCOPED_TRACE(bufferSize);
        const auto stream = Open(Url(L"/forgetful/300000"), {.bufferSize = bufferSize});
        const int first = LastRequestOf(stream);
        EXPECT_TRUE(ReadToTheEnd(stream) == Content(0, 300'000));
        // The first answer ends at byte 65,536. The second starts again at 0, so the stream has to
        // skip what it has delivered already and then needs no third request.
        EXPECT_EQ(LastRequestOf(stream), first + 1);
        // Once a later answer has shown that ranges are not served, a seek is refused like that on
        // a server which never served them.
        EXPECT_HR(E_UNEXPECTED, Seek(stream, 1000));
    }
}

TEST(HttpStream, AsksAgainWhereAWholeBodyBreaksOffBeforeItsLength) {
    constexpr std::size_t Size = 3'000'000;
    // It announces the whole length, and sends half of it, however often it is asked.
    EXPECT_EQ(ReadUntilItFails(Open(Url(L"/cut/3000000")), Size), Size / 2);
    std::string bytes;
    EXPECT_HR(STG_E_READFAULT, CopyAll(Open(Url(L"/cut/3000000")), bytes));
    EXPECT_TRUE(bytes == Content(0, Size / 2));
    EXPECT_HR(STG_E_READFAULT,
              ReadInSteps(AccessorOf<IStream>(Url(L"/cut/3000000"), Accessor::Stream), 100'000, bytes));
    EXPECT_TRUE(bytes == Content(0, Size / 2));

    // One that breaks off once serves it whole when asked again, from the start.
    for (const long bufferSize : {0L, Buffered}) {
        SCOPED_TRACE(bufferSize);
        // With the buffer size in the path, the two passes do not ask for the same resource.
        const auto stream = Open(Url(Format(L"/halved/%ld/3000000", bufferSize)), {.bufferSize = bufferSize});
        const int first = LastRequestOf(stream);
        EXPECT_TRUE(ReadToTheEnd(stream) == Content(0, Size));
        EXPECT_EQ(LastRequestOf(stream), first + 1);
    }
}

TEST(HttpStream, TakesALaterAnswerOnlyWhenItIsTheSameResource) {
    // The first window is answered well. A later one is answered with another resource, which ends the read there,
    // or with the same one, which is read on. A total of "*" is no other length, unless its range runs past the known
    // one. Where the first answer's Last-Modified is the time of its answer, which "stamped/0" gives, no Last-Modified
    // tells of another resource; where it is older, every later one must be the same, even one that is the time of its
    // own answer ("fresh"). Without a Date, a Last-Modified still counts.
    constexpr std::size_t Size = 300'000;
    for (const wchar_t* later :
         {L"replaced/200-page", L"replaced/200-length", L"replaced/206-length", L"replaced/206-etag",
          L"replaced/206-modified", L"replaced/206-modified+undated", L"replaced/200-etag",
          L"replaced/206-unsized+etag", L"replaced/206-fresh", L"replaced/206-unsized+length+open"}) {
        SCOPED_TRACE(ToUtf8(later));
        const std::wstring url = Url(Format(L"/%s/300000", later));
        // Exactly the first range: no byte of the later answer may be handed out.
        EXPECT_EQ(ReadUntilItFails(Open(url), Size), 65'536u);
        std::string copied;
        EXPECT_HR(STG_E_READFAULT, CopyAll(AccessorOf<IStream>(url, Accessor::Stream), copied));
        EXPECT_TRUE(copied == Content(0, 65'536)) << copied.size();
    }
    for (const wchar_t* later : {L"replaced/206-same", L"replaced/200-same", L"replaced/206-unsized",
                                 L"replaced/206-unsized+open", L"stamped/0"}) {
        SCOPED_TRACE(ToUtf8(later));
        const std::wstring url = Url(Format(L"/%s/300000", later));
        const auto stream = Open(url);
        // Reads across the end of the first range, so a later answer has been accepted by the time
        // the size is checked. That answer must not change the size, even when it tells none.
        EXPECT_TRUE(ReadText(stream, 100'000) == Content(0, 100'000));
        EXPECT_EQ(SizeOf(stream), Size);
        EXPECT_TRUE(ReadToTheEnd(stream) == Content(100'000, Size - 100'000));
        std::string copied;
        EXPECT_HR(S_FALSE, CopyAll(AccessorOf<IStream>(url, Accessor::Stream), copied));
        EXPECT_TRUE(copied == Content(0, Size));
    }
    // One a second older than its Date does, and it changes with every answer.
    EXPECT_EQ(ReadUntilItFails(Open(Url(L"/stamped/1/300000")), Size), 65'536u);
}

TEST(HttpStream, GoesThroughTheRedirectAgainWhenItsLocationStopsAnswering) {
    // Each location that the redirect leads to answers twice, and then refuses or hangs up.
    constexpr std::size_t Size = 3'000'000;
    for (const wchar_t* expiry : {L"403", L"silent"}) {
        SCOPED_TRACE(ToUtf8(expiry));
        const std::wstring url = Url(Format(L"/signed/%s/3000000", expiry));
        EXPECT_TRUE(ReadToTheEnd(Open(url)) == Content(0, Size));
        std::string copied;
        EXPECT_HR(S_FALSE, CopyAll(AccessorOf<IStream>(url, Accessor::Stream), copied));
        EXPECT_TRUE(copied == Content(0, Size)) << copied.size();
        const auto stream = Open(url);
        // The opening takes the first answer of a location and this seek the second. The seek back
        // to 1,000 therefore needs a new location, which only the original URL gives.
        ASSERT_OK(Seek(stream, 2'999'000));
        ASSERT_OK(Seek(stream, 1'000));
        ASSERT_OK(Seek(stream, 2'000));
        EXPECT_EQ(ReadText(stream, 10), Content(2'000, 10));
    }
}

TEST(HttpStream, HandsOutWhatCameBeforeAFailureAndThenFails) {
    // The server breaks off after 10,000 of 20,000 bytes, and sends nothing when asked again.
    const std::wstring url = Url(L"/ending/10000/20000");
    // The larger step asks for everything at once. The smaller gets three full steps and then the
    // last 1,000 bytes. The bytes before the break have to come out both ways.
    for (const ULONG step : {20'000UL, 3'000UL}) {
        SCOPED_TRACE(step);
        std::string bytes;
        EXPECT_HR(STG_E_READFAULT, ReadInSteps(AccessorOf<IStream>(url, Accessor::Stream), step, bytes));
        EXPECT_TRUE(bytes == Content(0, 10'000)) << bytes.size();
    }
    for (const long bufferSize : {0L, Buffered}) {
        SCOPED_TRACE(bufferSize);
        std::string copied;
        EXPECT_HR(STG_E_READFAULT, CopyAll(Open(url, {.bufferSize = bufferSize}), copied));
        EXPECT_TRUE(copied == Content(0, 10'000)) << copied.size();
    }
}

TEST(HttpStream, AFailureIsNoEndAndTheServersLengthStays) {
    // A copier that carries on while bytes come gets every byte and then S_FALSE, or a true prefix and a failure.
    constexpr std::size_t Size = 300'000;
    // Cut once; cut every answer, which so never sends the last byte; cut for good at a fixed byte; cut at first and
    // empty from then on; a 200 that breaks off before its Content-Length, every time.
    const struct {
        const wchar_t* path;
        bool isWhole;
        bool servesRanges;
    } cases[] = {
        {L"interrupted", true, true}, {L"halving", false, true}, {L"ending/150000", false, true},
        {L"emptied", false, true},    {L"cut", false, false},
    };
    for (const auto& [path, isWhole, servesRanges] : cases) {
        for (const long bufferSize : {0L, Buffered}) {
            SCOPED_TRACE(ToUtf8(path) + " " + std::to_string(bufferSize));
            const std::wstring url = Url(Format(L"/%s/%ld/300000", path, bufferSize));
            // Here the value only chooses the kind of stream. The one opened by URI brings its
            // own, larger buffer.
            const auto stream = bufferSize ? AccessorOf<IStream>(url, Accessor::Stream) : Open(url);
            std::string copied;
            const HRESULT result = ReadWhileBytesCome(stream, copied);
            EXPECT_TRUE(copied == Content(0, copied.size())) << copied.size();
            if (isWhole) {
                EXPECT_HR(S_FALSE, result);
                EXPECT_EQ(copied.size(), Size);
            } else {
                EXPECT_HR(STG_E_READFAULT, result);
                EXPECT_LT(copied.size(), Size);
            }
            EXPECT_EQ(SizeOf(stream), static_cast<std::int64_t>(Size));
            if (servesRanges) {
                // After the failure the end is still where the server's first answer put it, not
                // where the data stopped.
                EXPECT_EQ(CStreamWrapper(stream.Get()).Seek(0, STREAM_SEEK_END), static_cast<std::int64_t>(Size));
            }
        }
    }
}

TEST(HttpStream, AReadAfterAFailureAsksAgain) {
    // The server breaks off at FaultAt and sends nothing when asked again at once, but the rest when asked later.
    constexpr std::size_t Size = 300'000;
    const auto stream = Open(Url(L"/relenting/plain/300000"));
    std::string bytes(Size, '\0');
    ULONG count = 0;
    EXPECT_HR(STG_E_READFAULT, stream->Read(bytes.data(), static_cast<ULONG>(Size), &count));
    EXPECT_EQ(count, FaultAt);
    const int failed = LastRequestOf(stream);
    // The failed read has moved the position past the bytes that it delivered, so this goes on at
    // FaultAt, with exactly one new request.
    EXPECT_EQ(ReadText(stream, 1000), Content(FaultAt, 1000));
    EXPECT_EQ(LastRequestOf(stream), failed + 1);

    // Buffered, the failure comes with the read after the bytes before it, and the next one asks again.
    const auto buffered = AccessorOf<IStream>(Url(L"/relenting/buffered/300000"), Accessor::Stream);
    std::string copied;
    EXPECT_HR(STG_E_READFAULT, ReadWhileBytesCome(buffered, copied));
    EXPECT_TRUE(copied == Content(0, FaultAt)) << copied.size();
    // The same call again, with no seek in between, brings the remaining 200,000 bytes and the
    // true end.
    EXPECT_HR(S_FALSE, ReadWhileBytesCome(buffered, copied));
    EXPECT_TRUE(copied == Content(FaultAt, Size - FaultAt)) << copied.size();
}

TEST(HttpStream, ABreakShortOfTheEndIsNoEnd) {
    // The server breaks off every answer half way through its range, and so never sends the last byte.
    constexpr std::int64_t Size = 5'292'146;
    const std::wstring url = Url(L"/halving/5292146");
    const ComPtr<IStream> streams[] = {AccessorOf<IStream>(url, Accessor::Stream), Open(url)};
    for (const auto& stream : streams) {
        ASSERT_OK(Seek(stream, Size - 16));
        std::string bytes(16, '\0');
        ULONG count = 0;
        EXPECT_HR(STG_E_READFAULT, stream->Read(bytes.data(), 16, &count));
        // Of the last 16 bytes, the answers bring 8, 4, 2 and 1, which makes 15. Half of the one
        // byte left is nothing, so the read fails there. The comparison checks the count too, as
        // the text is cut to it.
        EXPECT_EQ(bytes.substr(0, count), Content(Size - 16, 15));
    }
}

TEST(HttpStream, GivesUpOnAServerThatStalls) {
    // Side by side, since each takes the whole time-out.
    auto silent = std::async(std::launch::async, [] { return TryOpen(Url(L"/silent/0")); });
    const auto stream = Open(Url(L"/stalled/300000"));
    EXPECT_LE(ReadUntilItFails(stream, 300'000), FaultAt);
    // It would keep every later call waiting as long, so it is asked nothing more.
    const int stalled = LastRequestOf(stream);
    ASSERT_OK(Seek(stream, 10));
    EXPECT_HR(STG_E_READFAULT, ReadNothing(stream));
    // The seek to 10 succeeded without a request too, so the failure is known at once and nobody
    // waits again.
    EXPECT_EQ(LastRequestOf(stream), stalled);
    EXPECT_TRUE(FAILED(silent.get()));
}

TEST(HttpStream, AServerThatHangsUpWithoutAWordHasNotAnswered) {
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_HTTP_INVALID_SERVER_RESPONSE),
              TryOpen(Url(L"/mute/0"), {.bufferSize = Buffered}));
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_HTTP_INVALID_SERVER_RESPONSE), TryOpen(Url(L"/mute/0")));
    // Answers without headers, in chunks, of another protocol or with an error are answers still.
    for (const wchar_t* path : {L"/bare/100000", L"/chunked/100000", L"/radio/100000", L"/missing/0"}) {
        SCOPED_TRACE(ToUtf8(path));
        const auto stream = Open(Url(path), {.bufferSize = Buffered});
        // The "m" picks out /missing, whose short error page is all there is to read. The other
        // three bring the usual content.
        EXPECT_TRUE(ReadText(stream, 100'000) == (path[1] == L'm' ? "An error page." : Content(0, 100'000)));
    }
}

TEST(HttpStream, ABroadcastCanBeReadOnAndOn) {
    const auto stream = AccessorOf<IStream>(Url(L"/radio/100000").replace(0, 4, L"shout"), Accessor::Stream);
    EXPECT_EQ(SizeOf(stream), Unknown);
    const Response response(stream);
    EXPECT_EQ(response.headers.at(L"ICY-NAME"), L"Night Bells");
    EXPECT_EQ(response.headers.at(L"CONTENT-TYPE"), L"audio/mpeg");
    EXPECT_TRUE(ReadText(stream, 100'000) == Content(0, 100'000));
    // Far beyond the 100,000 bytes checked above, the stream has to keep giving full reads. Only
    // the amount is checked here, and the first short read ends the test.
    for (int megabyte = 0; megabyte < 10; ++megabyte) ASSERT_EQ(ReadText(stream, 1 << 20).size(), 1u << 20);

    // Its headers are looked for where Wine leaves them, but a body that holds none stays whole.
    EXPECT_TRUE(ReadToTheEnd(Open(Url(L"/bare/100000"))) == Content(0, 100'000));
}

/// While it lives, the system trusts a server's own certificate.
class Trust {
public:
    explicit Trust(const std::wstring& server) {
        Bytes pem = ReadBytes(Setting(server + L"_CERTIFICATE"));
        BYTE der[4096];
        // Holds the room in the buffer before the call and the length of the certificate after it.
        // A certificate that does not fit makes the conversion fail, and the constructor throws.
        DWORD size = sizeof der;
        const bool isAdded = CryptStringToBinaryA(reinterpret_cast<char*>(pem.data()), pem.size(),
                                                  CRYPT_STRING_BASE64HEADER, der, &size, nullptr, nullptr) &&
                             CertAddEncodedCertificateToStore(roots_, X509_ASN_ENCODING, der, size,
                                                              CERT_STORE_ADD_REPLACE_EXISTING, &certificate_);
        ThrowIfFailed(isAdded ? S_OK : ResultFromLastError());
        // Writes out changes that are held only in this open store, as it is not closed until the
        // destructor runs.
        CertControlStore(roots_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    }
    ~Trust() {
        // This also frees the certificate's context, whether or not it succeeds, so nothing more
        // has to be released. It has to come before the store is closed.
        CertDeleteCertificateFromStore(certificate_);
        CertCloseStore(roots_, 0);
    }

private:
    // The store belongs to the whole machine, so adding to it needs administrator rights.
    const HCERTSTORE roots_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    PCCERT_CONTEXT certificate_ = nullptr;
};

TEST(HttpsStream, NeedsATrustedCertificateForTheHost) {
    const Trust secure(L"SECURE");
    // The impostor's certificate is trusted as well, so its refusal below can come only from the
    // host name. The stranger's is not added, so that one fails for its issuer.
    const Trust impostor(L"IMPOSTOR");
    const auto stream = Open(Setting(L"SECURE_SERVER") + L"/ranges/100000");
    ASSERT_OK(Seek(stream, 99'000));
    EXPECT_EQ(ReadText(stream), Content(99'000, 1000));
    EXPECT_FALSE(Response(stream).redirected);
    // A redirect may lead from HTTP to HTTPS, but the way back, checked next, is refused, as it
    // would give up the encryption.
    EXPECT_EQ(SizeOf(Open(Url(L"/to/0"), RedirectTo(Setting(L"SECURE_SERVER") + L"/ranges/10"))), 10);
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR),
              TryOpen(Setting(L"SECURE_SERVER") + L"/to/0", RedirectTo(Url(L"/ranges/10"))));

    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_INTERNET_SEC_CERT_CN_INVALID),
              TryOpen(Setting(L"IMPOSTOR_SERVER") + L"/ranges/1000"));
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_INTERNET_INVALID_CA), TryOpen(Setting(L"STRANGER_SERVER") + L"/ranges/1000"));
}

}  // namespace
}  // namespace kvds::test
