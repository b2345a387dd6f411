#include "access/http/HTTPFileStream.h"

#include <algorithm>
#include <new>

#include "access/http/HTTPRequest.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/streams/StreamObject.h"
#include "foundation/streams/StreamWrapper.h"

namespace kvds {
namespace {

constexpr std::int64_t UnknownSize = -1;
constexpr ULONG ReceiveChunk = 32768;
constexpr ULONG CopyChunk = 1'000'000;
constexpr long RangeNotSatisfiable = 416;
/// Nearly the receive time-out, in milliseconds.
constexpr DWORD StallTime = 9'000;

// Closing a request, WinInet reads the rest of what it asked for, at whatever cost. So a request asks for a window of
// the resource: a small one after a seek, and while reading goes on, twice the last one, up to the widest.
constexpr std::int64_t FirstWindow = 64 * 1024;
constexpr std::int64_t WidestWindow = 4 * 1024 * 1024;

/// User information is no part of where a resource is.
bool IsSameLocation(const CUri& uri, const CUri& other) {
    return IsSameServer(uri, other) && GetRequestTarget(uri) == GetRequestTarget(other);
}

bool IsSameLocation(const CUri& uri, const std::wstring& otherUrl) {
    const CUriHolder other = CreateUri(otherUrl.c_str());
    return other && IsSameLocation(uri, *other);
}

/// The whole length that an answer gives: the total of its Content-Range, or else its Content-Length.
std::int64_t LengthOf(const HTTPRequest& request, const std::optional<ContentRange>& range) {
    if (range) return range->total.value_or(UnknownSize);
    return ParseByteCount(request.QueryText(HTTP_QUERY_CONTENT_LENGTH).value_or(L"")).value_or(UnknownSize);
}

/// What tells the resource of one answer from that of another.
struct ResourceIdentity {
    /// None for a total of "*", which says that the server does not know the length now, not that it is another.
    std::optional<std::int64_t> length;
    std::optional<std::wstring> eTag;
    std::optional<std::wstring> lastModified;

    /// What both answers tell must agree.
    bool IsSame(const ResourceIdentity& other) const {
        const auto agree = [](const auto& first, const auto& second) { return !first || !second || first == second; };
        return agree(length, other.length) && agree(eTag, other.eTag) && agree(lastModified, other.lastModified);
    }
};

/// A Last-Modified less than a second before the answer's Date may be the time of the answer itself, as servers that
/// make their answers give it, and so tells nothing of the resource (RFC 9110, 8.8.2.2). Any other counts.
std::optional<std::wstring> ValidatingLastModified(const HTTPRequest& request) {
    constexpr ULONGLONG Second = 10'000'000;
    const auto modified = request.QueryTime(HTTP_QUERY_LAST_MODIFIED);
    const auto date = request.QueryTime(HTTP_QUERY_DATE);
    if (modified && date && *date < *modified + Second) return std::nullopt;
    return request.QueryText(HTTP_QUERY_LAST_MODIFIED);
}

/// The first answer decides whether Last-Modified tells one resource from another: where it does, a later answer
/// must carry the same, whatever its own Date says, since a file just replaced has a Last-Modified close to it.
ResourceIdentity IdentityOf(const HTTPRequest& request, const std::optional<ContentRange>& range, bool isFirst) {
    ResourceIdentity identity{std::nullopt, request.QueryText(HTTP_QUERY_ETAG),
                              isFirst ? ValidatingLastModified(request) : request.QueryText(HTTP_QUERY_LAST_MODIFIED)};
    if (!range || !range->isTotalUnknown) identity.length = LengthOf(request, range);
    return identity;
}

class CHTTPFileStream final : public StreamObject<IKVDSHttpResponseInfo, Aggregatable> {
public:
    HRESULT Initialize(BSTR url, BSTR userAgent, IKVCFHttpHeaders* requestHeaders, long flags) {
        return url ? Open(url, userAgent, requestHeaders, flags) : E_POINTER;
    }

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override;
    STDMETHODIMP Clone(IStream** copy) override;

    STDMETHODIMP GetRedirected(VARIANT_BOOL* redirected) override { return GetFact(redirected_, redirected); }
    STDMETHODIMP GetEffectiveUrl(BSTR* url) override { return GetFact(effectiveUrl_, url); }
    STDMETHODIMP GetHttpVersion(BSTR* version) override { return GetFact(httpVersion_, version); }
    STDMETHODIMP GetStatusCode(long* statusCode) override { return GetFact(statusCode_, statusCode); }
    STDMETHODIMP GetStatusText(BSTR* statusText) override { return GetFact(statusText_, statusText); }
    STDMETHODIMP GetResponseHeaders(IKVCFHttpHeaders** headers) override;

private:
    /// Opening takes any answer, an error page too; seeking takes only the bytes that it asks for. Reading on also
    /// takes the whole resource, from a server that serves ranges only from the start.
    enum class Purpose { Opening, Seeking, ReadingOn };

    HRESULT Open(BSTR url, BSTR userAgent, IKVCFHttpHeaders* requestHeaders, long flags);
    HRESULT Connect(std::int64_t offset, Purpose purpose, std::int64_t window);
    HRESULT Ask(const CUri& uri, bool isAnew, std::span<const HTTPHeader> headers, std::int64_t offset,
                Purpose purpose);
    void Close() { request_.reset(); }
    HRESULT RecordFacts(HTTPRequest& request, const CUri& uri);
    void RecordExtent(const HTTPRequest& request, const std::optional<ContentRange>& range);
    bool StartsAt(std::int64_t offset, const std::optional<ContentRange>& range) const;
    HRESULT PassOver(std::int64_t count);

    /// One receive, which asks the server again once where a body breaks off, when `mayAskAgain`.
    HRESULT Read(std::span<std::uint8_t> buffer, ULONG& read, bool mayAskAgain);
    bool Receive(void* buffer, DWORD count, DWORD& received);
    void NoteStall(DWORD start);
    HRESULT ReadOn(std::span<std::uint8_t> buffer, ULONG& read, bool mayAskAgain);
    void WarnOfUnexpectedEnd() const;
    HRESULT Fail();
    HRESULT FindTarget(std::int64_t move, DWORD origin, std::int64_t& target) const;
    HRESULT SeekTo(std::int64_t target);

    void SetRedirected(bool redirected) { redirected_ = ToVariantBool(redirected); }
    void SetEffectiveUrl(std::wstring_view url) { effectiveUrl_ = Bstr(url); }
    void SetHttpVersion(std::wstring_view version) { httpVersion_ = Bstr(version); }
    void SetStatusCode(long statusCode) { statusCode_ = statusCode; }
    void SetStatusText(std::wstring_view statusText) { statusText_ = Bstr(statusText); }

    template <class Fact, class Out>
    HRESULT GetFact(const Fact& fact, Out* out) {
        const CCritSecLock guard(&factsLock_);
        if constexpr (std::is_same_v<Fact, Bstr>) {
            return fact.CopyTo(out);
        } else {
            return SetOut(out, fact);
        }
    }

    const HTTPLog log_;
    Bstr url_;
    Bstr userAgent_;
    ComPtr<IKVCFHttpHeaders> requestHeaders_;
    long flags_ = 0;

    CCritSec lock_;
    /// Where the first request was answered, after its redirects, and the login that went there. Every later request
    /// goes there too, and through the URL again when a location that a redirect led to refuses it.
    CUriHolder location_;
    std::wstring login_;
    bool isRedirected_ = false;
    /// That of the first answer, which every later one must share.
    ResourceIdentity identity_;
    /// The request whose body can be read, if any.
    std::unique_ptr<HTTPRequest> request_;
    /// The offset of that body's next byte. A seek to or past the end moves only `position_`, so coming back is free.
    std::int64_t bodyPosition_ = 0;
    /// The offset after the last byte that the body's Content-Range promises, if it names one.
    std::int64_t bodyEnd_ = UnknownSize;
    /// How many bytes the last request asked for.
    std::int64_t window_ = FirstWindow;
    std::int64_t position_ = 0;
    std::int64_t size_ = UnknownSize;
    bool serverIgnoresRanges_ = false;
    /// The server kept a call waiting for the whole time-out, and gave nothing. It is asked nothing more, so that a
    /// read or a seek costs that time once, not once a call.
    bool isStalled_ = false;
    /// The last request brought no body that is the resource's. Only the facts are left.
    bool isInvalid_ = false;
    ComPtr<IKVCFHttpHeaderBuilder> responseHeaders_;

    /// Taken inside `lock_` to change the facts, and alone to read them, which so never waits for the server.
    CCritSec factsLock_;
    VARIANT_BOOL redirected_ = VARIANT_FALSE;
    Bstr effectiveUrl_;
    Bstr httpVersion_;
    long statusCode_ = 0;
    Bstr statusText_;
};

HRESULT CHTTPFileStream::Open(BSTR url, BSTR userAgent, IKVCFHttpHeaders* requestHeaders, long flags) {
    url_ = Bstr(url);
    userAgent_ = Bstr(userAgent ? userAgent : DefaultUserAgent);
    requestHeaders_ = requestHeaders;
    flags_ = flags;
    return Connect(0, Purpose::Opening, FirstWindow);
}

/// Makes a request for the window of bytes from the offset on, and never past a known end. The stream is left invalid
/// unless they are what comes.
HRESULT CHTTPFileStream::Connect(std::int64_t offset, Purpose purpose, std::int64_t window) {
    Close();
    isInvalid_ = true;
    window_ = window;

    const CUriHolder uri = CreateUri(url_.Get());
    if (!uri) return KVDS_E_URI_NOT_USABLE;
    std::int64_t last = offset + std::min(window - 1, INT64_MAX - offset);
    if (size_ > offset) last = std::min(last, size_ - 1);
    std::vector<HTTPHeader> headers;
    RETURN_IF_FAILED(CollectRequestHeaders(userAgent_.View(), requestHeaders_.Get(), offset, last, headers));
    if (purpose == Purpose::Opening || !location_) return Ask(*uri, true, headers, offset, purpose);

    // A location that a redirect led to may serve a few requests or a few seconds only; the URL leads on to another.
    const HRESULT result = Ask(*uri, false, headers, offset, purpose);
    const bool isPastTheEnd = result == STG_E_SEEKERROR && statusCode_ == RangeNotSatisfiable;
    if (SUCCEEDED(result) || isPastTheEnd || !isRedirected_) return result;
    log_.Warning(__LINE__, L"The location that the server redirected to refused the request; asking again.");
    return Ask(*uri, true, headers, offset, purpose);
}

/// Sends the request to the URL, following its redirects, or else to the location where they led, and takes the
/// answer. After the first, only the bytes of the same resource are taken: another answer is refused with
/// STG_E_SEEKERROR.
HRESULT CHTTPFileStream::Ask(const CUri& uri, bool isAnew, std::span<const HTTPHeader> headers, std::int64_t offset,
                             Purpose purpose) {
    auto request = std::make_unique<HTTPRequest>(log_);
    const DWORD start = GetTickCount();
    const HRESULT sent = request->Send(isAnew ? uri : *location_, isAnew ? uri.GetUserInfo() : login_, userAgent_.Get(),
                                       headers, flags_);
    if (FAILED(sent)) NoteStall(start);
    RETURN_IF_FAILED(sent);
    if (isAnew) {
        location_ = CUri::Clone(&request->GetAnsweringUri());
        login_ = request->GetAnsweringLogin();
        isRedirected_ = !IsSameLocation(uri, *location_);
    }
    RETURN_IF_FAILED(RecordFacts(*request, uri));

    std::optional<ContentRange> range;
    if (const auto text = request->QueryText(HTTP_QUERY_CONTENT_RANGE)) range = ParseContentRange(*text);
    const ResourceIdentity identity = IdentityOf(*request, range, purpose == Purpose::Opening);
    // A known length bounds every later answer: one that runs past it is of another resource, "*" or not.
    const bool runsPastTheLength = size_ != UnknownSize && range && range->last >= size_;
    if (purpose == Purpose::Opening) {
        identity_ = identity;
    } else if (!identity_.IsSame(identity) || runsPastTheLength) {
        log_.Warning(__LINE__, L"The server answered with another resource than at first.");
        return STG_E_SEEKERROR;
    }
    const bool isWhole = purpose == Purpose::ReadingOn && statusCode_ == HTTP_STATUS_OK && StartsAt(0, range);
    if (purpose != Purpose::Opening && !isWhole && !StartsAt(offset, range)) return STG_E_SEEKERROR;
    RecordExtent(*request, range);
    position_ = bodyPosition_ = offset;

    if (isWhole) {
        // From now on the server counts as one without ranges.
        serverIgnoresRanges_ = true;
        isInvalid_ = false;
        request_ = std::move(request);
        bodyEnd_ = size_;
        return PassOver(offset);
    }
    if (flags_ & HttpHeadRequest) return S_OK;
    // An empty resource has no first byte to ask for, so its answer is an error page.
    if (range && range->isUnsatisfied) {
        isInvalid_ = size_ != 0;
    } else if (!range || range->first.value_or(offset) == offset) {
        isInvalid_ = false;
        request_ = std::move(request);
        // A body without a range is the whole resource, which ends no sooner than its length says.
        bodyEnd_ = !range ? size_ : range->last >= offset ? *range->last + 1 : UnknownSize;
    }
    return S_OK;
}

HRESULT CHTTPFileStream::RecordFacts(HTTPRequest& request, const CUri& uri) {
    {
        const std::wstring effectiveUrl = request.GetEffectiveUrl();
        const CCritSecLock guard(&factsLock_);
        SetEffectiveUrl(effectiveUrl);
        SetHttpVersion(request.GetHttpVersion());
        SetStatusCode(request.GetStatusCode());
        SetStatusText(request.QueryText(HTTP_QUERY_STATUS_TEXT).value_or(L"0"));
        SetRedirected(!effectiveUrl.empty() && !IsSameLocation(uri, effectiveUrl));
    }
    log_.Info(__LINE__, L"Server responded with status \"%ld %s\".", statusCode_, statusText_.Get());
    std::wstring rawHeaders = request.QueryText(HTTP_QUERY_RAW_HEADERS).value_or(L"");
    if (!(flags_ & HttpHeadRequest)) request.TakeHeadersFromBody(rawHeaders);
    return CreateResponseHeaders(rawHeaders, responseHeaders_.ReleaseAndGetAddressOf());
}

void CHTTPFileStream::RecordExtent(const HTTPRequest& request, const std::optional<ContentRange>& range) {
    // A total of "*" leaves the length as an earlier answer gave it.
    if (!range || !range->isTotalUnknown) size_ = LengthOf(request, range);
    if (range) return;
    log_.Warning(__LINE__, L"Remote server seems to not support HTTP range-requests. Seeking is not possible!");
    serverIgnoresRanges_ = true;
}

/// Whether the last answer is the resource from the offset on, and not all of it, another part or an error page.
bool CHTTPFileStream::StartsAt(std::int64_t offset, const std::optional<ContentRange>& range) const {
    if (statusCode_ == HTTP_STATUS_PARTIAL_CONTENT) return range && range->first == offset;
    return statusCode_ == HTTP_STATUS_OK && offset == 0 && (!range || range->first == 0);
}

/// Receives the first bytes of the body, and drops them.
HRESULT CHTTPFileStream::PassOver(std::int64_t count) {
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(std::min<std::int64_t>(count, ReceiveChunk)));
    for (DWORD received = 0; count > 0; count -= received) {
        const auto asked = static_cast<DWORD>(std::min<std::int64_t>(count, ReceiveChunk));
        if (!request_->Receive(scratch.data(), asked, received) || received == 0) return STG_E_READFAULT;
    }
    return S_OK;
}

STDMETHODIMP CHTTPFileStream::Read(void* buffer, ULONG count, ULONG* read) try {
    ClearOut(read);
    if (!buffer) return E_POINTER;
    const std::span bytes(static_cast<std::uint8_t*>(buffer), count);

    const CCritSecLock guard(&lock_);
    HRESULT result = S_OK;
    for (ULONG total = 0, received = 0; total < count && result == S_OK;) {
        result = Read(bytes.subspan(total), received, true);
        SetOut(read, total += received);
    }
    return result;
}
CATCH_RETURN()

/// One receive. S_OK means that bytes have come, and S_FALSE only that the resource has ended: at its known length,
/// or where the server ends a body of a resource whose length it does not tell. A failure leaves the length as it was.
HRESULT CHTTPFileStream::Read(std::span<std::uint8_t> buffer, ULONG& read, bool mayAskAgain) {
    read = 0;
    if (isInvalid_) {
        log_.Warning(__LINE__, L"Http file stream is not accessible or invalid.");
        return STG_E_FILENOTFOUND;
    }
    if (size_ != UnknownSize && position_ >= size_) return position_ > size_ ? STG_E_UNKNOWN : S_FALSE;
    if (!request_ || position_ != bodyPosition_) {
        // Only a failure leaves no request short of the end. The server is asked again, unless it has kept the
        // stream waiting once already.
        if (isStalled_ || FAILED(Connect(position_, Purpose::ReadingOn, window_))) return Fail();
        mayAskAgain = false;
    }

    // Bytes past a known length are another resource's.
    const std::int64_t left = size_ == UnknownSize ? INT64_MAX : size_ - position_;
    const auto asked =
        static_cast<DWORD>(std::min({static_cast<std::int64_t>(buffer.size()), left, std::int64_t{ReceiveChunk}}));
    DWORD received = 0;
    bool isReceived = Receive(buffer.data(), asked, received);
    if (isReceived && received == 0 && position_ < bodyEnd_ && mayAskAgain && !isStalled_) {
        // Under Wine a connection that breaks looks like the end of the body, which only the range or the length can
        // tell apart. The rest is asked for once more, as on reading on; when that brings nothing either, the read has
        // failed.
        WarnOfUnexpectedEnd();
        isReceived = SUCCEEDED(Connect(position_, Purpose::ReadingOn, window_)) && request_ &&
                     Receive(buffer.data(), asked, received) && received > 0;
        mayAskAgain = false;
    }
    if (!isReceived) return Fail();
    if (received == 0) {
        // The end of the range, which a server may also make shorter than asked, and say so. The rest is another
        // request; where the size is unknown, only the server can tell whether there is any.
        if (position_ == bodyEnd_) return ReadOn(buffer, read, mayAskAgain);
        if (size_ != UnknownSize || position_ < bodyEnd_) {
            WarnOfUnexpectedEnd();
            return Fail();
        }
        Close();
        size_ = position_;
        return S_FALSE;
    }

    // A server may state any size, and so have been asked for any offset.
    if (received > INT64_MAX - position_) return STG_E_READFAULT;
    bodyPosition_ = position_ += received;
    read = received;
    return S_OK;
}

bool CHTTPFileStream::Receive(void* buffer, DWORD count, DWORD& received) {
    if (!request_) return false;
    const DWORD start = GetTickCount();
    const bool isReceived = request_->Receive(buffer, count, received);
    // Under Wine a time-out looks like the end of the body too, so only the time tells it.
    if (!isReceived || received == 0) NoteStall(start);
    return isReceived;
}

/// A server that has kept a call waiting for the whole time-out, to give nothing, would do so again, and cost that
/// time on every later call.
void CHTTPFileStream::NoteStall(DWORD start) {
    if (GetTickCount() - start >= StallTime) isStalled_ = true;
}

/// Asks for what follows the range that has been read, more of it than before.
HRESULT CHTTPFileStream::ReadOn(std::span<std::uint8_t> buffer, ULONG& read, bool mayAskAgain) {
    const std::int64_t window = std::min(std::max<std::int64_t>(window_ * 2, buffer.size()), WidestWindow);
    if (SUCCEEDED(Connect(position_, Purpose::ReadingOn, window))) return Read(buffer, read, mayAskAgain);
    if (statusCode_ != RangeNotSatisfiable || size_ != UnknownSize) return Fail();
    isInvalid_ = false;
    Close();
    size_ = position_;
    return S_FALSE;
}

void CHTTPFileStream::WarnOfUnexpectedEnd() const {
    log_.Warning(__LINE__,
                 L"CHTTPFileStream::Read() didn't receive any data. "
                 L"Unexpected end of file at byte position %I64d (%I64d expected).",
                 position_, size_);
}

/// The next read asks the server again, from where this one ended.
HRESULT CHTTPFileStream::Fail() {
    isInvalid_ = false;
    Close();
    log_.Error(__LINE__, L"CHTTPFileStream::Read() failed or timed out.");
    return STG_E_READFAULT;
}

STDMETHODIMP CHTTPFileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) try {
    ClearOut(newPosition);
    const CCritSecLock guard(&lock_);
    if (isInvalid_) {
        log_.Warning(__LINE__, L"File stream is not accessible or invalid.");
        return STG_E_FILENOTFOUND;
    }

    std::int64_t target = 0;
    RETURN_IF_FAILED(FindTarget(move.QuadPart, origin, target));
    RETURN_IF_FAILED(SeekTo(target));
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
}
CATCH_RETURN()

HRESULT CHTTPFileStream::FindTarget(std::int64_t move, DWORD origin, std::int64_t& target) const {
    if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    const std::int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? position_ : size_;
    if (base == UnknownSize || move > INT64_MAX - base) return STG_E_SEEKERROR;
    target = base + move;
    return S_OK;
}

HRESULT CHTTPFileStream::SeekTo(std::int64_t target) {
    if (target == position_) return S_OK;
    if (serverIgnoresRanges_) return E_UNEXPECTED;
    if (size_ == UnknownSize || target < 0) return STG_E_SEEKERROR;
    if (target < size_ && target != bodyPosition_ && !isStalled_) return Connect(target, Purpose::Seeking, FirstWindow);
    position_ = target;
    return S_OK;
}

STDMETHODIMP CHTTPFileStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) {
    ClearOut(read, written);
    if (!target) return STG_E_INVALIDPOINTER;
    const auto stepFor = [](ULONGLONG left) { return static_cast<ULONG>(std::min<ULONGLONG>(left, CopyChunk)); };
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[stepFor(count.QuadPart)]);
    if (!buffer) return STG_E_INSUFFICIENTMEMORY;

    const CCritSecLock guard(&lock_);
    ULARGE_INTEGER copied{};
    HRESULT result = S_OK;
    while (result == S_OK && copied.QuadPart < count.QuadPart) {
        ULONG got = 0;
        ULONG put = 0;
        // What came before a failure is copied too.
        result = Read(buffer.get(), stepFor(count.QuadPart - copied.QuadPart), &got);
        if (got > 0) RETURN_IF_FAILED(target->Write(buffer.get(), got, &put));
        if (put != got) return E_FAIL;
        copied.QuadPart += got;
    }
    SetOut(read, copied);
    SetOut(written, copied);
    return result;
}

STDMETHODIMP CHTTPFileStream::Stat(STATSTG* status, DWORD flags) {
    if (FAILED(ClearOut(status))) return STG_E_INVALIDPOINTER;
    const CCritSecLock guard(&lock_);
    if (!(flags & STATFLAG_NONAME)) status->pwcsName = CoTaskMemStrDup(url_.Get());
    status->type = STGTY_STREAM;
    status->grfMode = STGM_SIMPLE;
    status->cbSize.QuadPart = size_;
    return S_OK;
}

STDMETHODIMP CHTTPFileStream::Clone(IStream** copy) {
    RETURN_IF_FAILED(ClearOut(copy));
    const CCritSecLock guard(&lock_);
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(CreateHTTPFileStream(url_.Get(), userAgent_.Get(), requestHeaders_.Get(), flags_, &stream));
    RETURN_IF_FAILED(stream->Seek(ToLargeInteger(position_), STREAM_SEEK_SET, nullptr));
    return SetOut(copy, stream);
}

STDMETHODIMP CHTTPFileStream::GetResponseHeaders(IKVCFHttpHeaders** headers) {
    RETURN_IF_FAILED(ClearOut(headers));
    const CCritSecLock guard(&lock_);
    return responseHeaders_ ? responseHeaders_->GetHeaders(headers) : E_POINTER;
}

}  // namespace

HRESULT CreateHTTPFileStream(BSTR url, BSTR userAgent, IKVCFHttpHeaders* requestHeaders, long flags, IStream** stream) {
    return CreateObject<CHTTPFileStream>(stream, url, userAgent, requestHeaders, flags);
}

HRESULT CreateAggregatedHTTPFileStream(BSTR url, BSTR userAgent, IKVCFHttpHeaders* requestHeaders, long flags,
                                       IUnknown* outer, IUnknown** inner) {
    return CreateAggregatedObject<CHTTPFileStream>(outer, inner, url, userAgent, requestHeaders, flags);
}

}  // namespace kvds
