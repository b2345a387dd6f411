/*
 * Keeps the settings of an HTTP request and opens a new read-only stream from them on each call.
 * The simpler overloads all lead to CreateStream(access, share, stream), which returns either the
 * bare HTTP stream or one wrapped in a read-ahead buffer. Opening the HTTP stream already sends
 * the first request, so a server that cannot be reached fails the call here and not at the first
 * read.
 */
#include "access/http/HTTPCreateStream.h"

#include "access/http/HTTPFileStream.h"
#include "access/streams/BufferedInputStream.h"
#include "foundation/com/AgileGITPtr.h"

namespace kvds {
namespace {

constexpr long DefaultReadChunk = 32768;
// Room for 256 default chunks of 32768 bytes, so the default source passes the size tests of
// IsBuffered.
constexpr long DefaultBufferSize = 8 * 1024 * 1024;
constexpr long DefaultFlags = HttpReload | HttpKeepConnection;

class CHTTPCreateStream final : public ComObject<IKVDSLowLevelCreateStream, IKVDSCreateStream, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(BSTR url, long readChunk, long bufferSize, BSTR userAgent, IKVCFHttpHeaders* requestHeaders,
                       long flags) {
        if (!url) return E_POINTER;
        url_ = Bstr(url);
        readChunk_ = readChunk;
        bufferSize_ = bufferSize;
        userAgent_ = Bstr(userAgent);
        flags_ = flags;
        return requestHeaders ? requestHeaders_.Attach(requestHeaders) : S_OK;
    }

    STDMETHODIMP CreateStream(long access, long share, IStream** stream) override;

    STDMETHODIMP CreateStream(IStream** stream) override { return CreateStreamEx(StreamRead, StreamRead, stream); }
    STDMETHODIMP CreateStreamEx(long access, long share, IStream** stream) override {
        return CreateStream(access, share, stream);
    }

private:
    /// The answer to HEAD has no body, and a buffer refuses a source that cannot be read.
    bool IsBuffered() const { return bufferSize_ >= 1 && readChunk_ <= bufferSize_ && !(flags_ & HttpHeadRequest); }

    // Set in Initialize and only read afterwards, which is why CreateStream takes no lock.
    Bstr url_;
    long readChunk_ = 0;
    long bufferSize_ = 0;
    Bstr userAgent_;
    long flags_ = 0;
    CAgileGITPtr<IKVCFHttpHeaders> requestHeaders_;
};

STDMETHODIMP CHTTPCreateStream::CreateStream(long access, long share, IStream** stream) {
    ClearOut(stream);
    // Sharing for writing is refused like writing itself, and the output has been cleared by then.
    if ((access | share) & StreamWrite) return E_NOTIMPL;
    if (!stream) return E_POINTER;

    ComPtr<IKVCFHttpHeaders> headers;
    // An empty holder means that no headers were given; `headers` then stays null, which is no
    // error.
    if (!requestHeaders_.IsEmpty()) RETURN_IF_FAILED(requestHeaders_.CopyTo(&headers));
    if (!IsBuffered()) return CreateHTTPFileStream(url_.Get(), userAgent_.Get(), headers.Get(), flags_, stream);

    // Aggregated, so that the buffer's user can ask for the facts of the response.
    ComPtr<CBufferedInputStream> buffered;
    ComPtr<IUnknown> inner;
    RETURN_IF_FAILED(CreateBufferedInputStream(readChunk_, bufferSize_, &buffered));
    // The buffer has to exist first, as it is the outer object that the HTTP stream is created
    // into. `inner` is the stream's own IUnknown, through which the buffer gets its source.
    RETURN_IF_FAILED(CreateAggregatedHTTPFileStream(url_.Get(), userAgent_.Get(), headers.Get(), flags_,
                                                    buffered->AsInterface(), &inner));
    RETURN_IF_FAILED(buffered->SetSource(inner.Get()));
    return SetOut(stream, buffered);
}

}  // namespace

HRESULT CreateHTTPCreateStream(BSTR url, long readChunk, long bufferSize, BSTR userAgent,
                               IKVCFHttpHeaders* requestHeaders, long flags, IKVDSCreateStream** source) {
    return CreateObject<CHTTPCreateStream>(source, url, readChunk, bufferSize, userAgent, requestHeaders, flags);
}

HRESULT CreateDefaultHTTPCreateStream(BSTR url, IKVDSCreateStream** source) {
    return CreateHTTPCreateStream(url, DefaultReadChunk, DefaultBufferSize, DefaultUserAgent, nullptr, DefaultFlags,
                                  source);
}

}  // namespace kvds
