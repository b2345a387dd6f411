#pragma once

#include "access/streams/ByteRing.h"
#include "foundation/com/Com.h"
#include "foundation/streams/StreamObject.h"

namespace kvds {

/// Reads another stream ahead, in chunks, and keeps what it has handed out while there is room, so that small reads
/// and short seeks do not reach that source. It calls the source under its own lock.
///
/// A seek that fails leaves the position where it was, and a read moves it only by the bytes that it delivers. Bytes
/// that the source gave before it failed are delivered, and the failure with the read that asks past them.
class CBufferedInputStream final : public StreamObject<IKVDSStreamBufferInfo, IKVDSStreamBufferManipulation> {
public:
    HRESULT Initialize(long readChunk, long bufferSize);

    /// Takes the own unknown of a source that is aggregated into this stream, which then answers its interfaces too.
    /// Any other source stays hidden.
    HRESULT SetSource(IUnknown* object);
    HRESULT SetSourceStream(IStream* source);

    /// S_FALSE when the data end before the count. A failure of the source comes with the bytes before it.
    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    /// S_FALSE when the data turns out to end before the target.
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override;

    // These are passed to the source, and empty the buffer.
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    STDMETHODIMP Commit(DWORD flags) override;
    STDMETHODIMP Revert() override;
    STDMETHODIMP LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;

    STDMETHODIMP GetBufferedBytes(LONGLONG* before, LONGLONG* after) override;
    STDMETHODIMP GetFillRatio(double* ratio) override;

    STDMETHODIMP SetBufferSize(long size) override;
    STDMETHODIMP GetBufferSize(long* size) override;
    /// A chunk larger than the buffer is cut to fit at each fill.
    STDMETHODIMP SetReadChunk(long size) override;
    STDMETHODIMP GetReadChunk(long* size) override;
    STDMETHODIMP ResetBuffer() override;

private:
    static constexpr std::int64_t UnknownSize = -1;

    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

    HRESULT ReadOnce(std::span<std::uint8_t> buffer, ULONG& read);
    HRESULT Fill(std::size_t missing);
    HRESULT TakeFailure();
    HRESULT CheckSize();
    HRESULT ReadSize();
    void Advance(std::int64_t distance);

    HRESULT SeekTo(std::int64_t target);
    HRESULT SkipTo(std::int64_t target);
    HRESULT RestartAt(std::int64_t position);
    HRESULT MoveSource(std::int64_t position);
    HRESULT Resync();
    void Drop();

    template <class... Arguments>
    HRESULT PassToSource(auto method, Arguments... arguments);

    CCritSec lock_;
    ComPtr<IUnknown> inner_;
    /// A reference to an aggregated source would be one to this stream, so only another source is counted.
    ComPtr<IStream> independentSource_;
    IStream* source_ = nullptr;

    ByteRing ring_;
    long readChunk_ = 0;
    std::int64_t position_ = 0;
    std::int64_t size_ = UnknownSize;
    bool sourceAnswersStat_ = false;
    /// Whether the source stands just past the unread bytes. If not, the next fill moves it there.
    bool sourceInPlace_ = false;
    /// A failure of the source that waits until the bytes that came before it have been read.
    HRESULT failure_ = S_OK;
};

/// A stream without a source as yet. E_INVALIDARG unless the buffer holds a byte and a whole chunk.
HRESULT CreateBufferedInputStream(long readChunk, long bufferSize, CBufferedInputStream** stream);

}  // namespace kvds
