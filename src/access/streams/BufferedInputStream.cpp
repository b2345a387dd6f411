#include "access/streams/BufferedInputStream.h"

#include <algorithm>
#include <new>
#include <utility>

#include "foundation/LogClient.h"
#include "foundation/streams/ReadInSteps.h"
#include "foundation/streams/StreamWrapper.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr wchar_t LogSource[] = L"KVDataServices.BufferedInputStream";
constexpr wchar_t LogFile[] = L"KVDSBufferedInputStream";

void LogInfo(long line, const wchar_t* format, auto... arguments) noexcept try {
    const CLogClient log(LogSource);
    if (log.IsInfoEnabled()) log.LogDebug(Format(format, arguments...).c_str(), LogFile, line);
} catch (const std::bad_alloc&) {
    // The read goes on without its message.
}

void LogWarning(long line, const wchar_t* message) {
    const CLogClient log(LogSource);
    if (log.IsWarningEnabled()) log.LogWarning(message, LogFile, line);
}

}  // namespace

HRESULT CreateBufferedInputStream(long readChunk, long bufferSize, CBufferedInputStream** stream) {
    ClearOut(stream);
    if (readChunk < 0 || bufferSize < 1 || bufferSize < readChunk) return E_INVALIDARG;
    return CreateObject<CBufferedInputStream>(stream, readChunk, bufferSize);
}

HRESULT CBufferedInputStream::Initialize(long readChunk, long bufferSize) {
    RETURN_IF_FAILED(SetReadChunk(readChunk));
    return SetBufferSize(bufferSize);
}

HRESULT CBufferedInputStream::SetSource(IUnknown* object) {
    if (!object) return E_POINTER;
    ComPtr<IStream> source;
    RETURN_IF_FAILED(object->QueryInterface(IID_PPV_ARGS(&source)));
    const CCritSecLock guard(&lock_);
    inner_ = IsSameComObject(source.Get(), AsInterface()) ? object : nullptr;
    return SetSourceStream(source.Get());
}

HRESULT CBufferedInputStream::SetSourceStream(IStream* source) {
    if (!source) return E_POINTER;
    const CCritSecLock guard(&lock_);
    source_ = source;
    independentSource_ = inner_ ? nullptr : source;
    RETURN_IF_FAILED(Resync());
    if (readChunk_ == 0 || size_ <= 0) return S_OK;
    RETURN_IF_FAILED(Fill(readChunk_));
    return SeekTo(0);
}

HRESULT CBufferedInputStream::QueryOtherInterface(REFIID iid, void** object) {
    return inner_ ? inner_->QueryInterface(iid, object) : E_NOINTERFACE;
}

STDMETHODIMP CBufferedInputStream::Read(void* buffer, ULONG count, ULONG* read) {
    ClearOut(read);
    if (!buffer) return E_POINTER;
    const std::span bytes(static_cast<std::uint8_t*>(buffer), count);

    const CCritSecLock guard(&lock_);
    ULONG total = 0;
    const HRESULT result = ReadInSteps(bytes, total, [this](auto rest, ULONG& step) { return ReadOnce(rest, step); });
    // A failure comes with the bytes that came before it, as from the source: S_FALSE would say that the data end.
    SetOut(read, total);
    return result;
}

/// Delivers as much as the ring holds after at most one fill. S_FALSE at the end of the data.
HRESULT CBufferedInputStream::ReadOnce(std::span<std::uint8_t> buffer, ULONG& read) {
    if (ring_.Capacity() == 0) return E_FAIL;
    const std::size_t wanted = std::min(buffer.size(), ring_.Capacity());
    if (ring_.Unread() < wanted) RETURN_IF_FAILED(Fill(wanted - ring_.Unread()));

    read = static_cast<ULONG>(std::min(wanted, ring_.Unread()));
    if (read == 0) return S_FALSE;
    ring_.Peek(buffer.first(read));
    Advance(read);
    return S_OK;
}

/// Asks the source once, for the missing bytes or a chunk, as far as there is room. A failure waits while the ring
/// holds unread bytes.
HRESULT CBufferedInputStream::Fill(std::size_t missing) {
    if (FAILED(failure_)) return ring_.Unread() > 0 ? S_OK : TakeFailure();
    RETURN_IF_FAILED(CheckSize());
    if (!sourceInPlace_) RETURN_IF_FAILED(MoveSource(position_ + ring_.Unread()));

    const auto asked = static_cast<ULONG>(std::min(std::max<std::size_t>(missing, readChunk_), ring_.Room()));
    if (asked == 0) return E_FAIL;
    const CByteArrayHolder scratch(asked);
    ULONG received = 0;
    HRESULT result = scratch ? source_->Read(scratch.Get(), asked, &received) : STG_E_INSUFFICIENTMEMORY;
    if (received > asked) {
        result = E_FAIL;
    } else {
        ring_.Append({scratch.Get(), received});
    }
    if (FAILED(result)) {
        failure_ = result;
        return ring_.Unread() > 0 ? S_OK : TakeFailure();
    }
    return S_OK;
}

HRESULT CBufferedInputStream::TakeFailure() {
    const HRESULT failure = std::exchange(failure_, S_OK);
    Drop();
    return failure;
}

/// Follows a source that grows or shrinks.
HRESULT CBufferedInputStream::CheckSize() {
    if (size_ == UnknownSize || !sourceAnswersStat_) return S_OK;
    const std::int64_t known = size_;
    if (FAILED(ReadSize())) return E_FAIL;
    if (size_ != known) {
        LogInfo(__LINE__, L"File stats of the underlying stream have been changed since last call. New size is %I64d.",
                size_);
    }
    return S_OK;
}

HRESULT CBufferedInputStream::ReadSize() {
    STATSTG status{};
    RETURN_IF_FAILED(source_->Stat(&status, STATFLAG_NONAME));
    size_ = std::max(static_cast<std::int64_t>(status.cbSize.QuadPart), UnknownSize);
    return S_OK;
}

/// Moves the position inside the ring.
void CBufferedInputStream::Advance(std::int64_t distance) {
    ring_.Move(distance);
    position_ += distance;
    if (size_ != UnknownSize && position_ > size_) {
        LogInfo(__LINE__, L"More data read than expected!");
        size_ = position_ + ring_.Unread();
    }
}

STDMETHODIMP CBufferedInputStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    ClearOut(newPosition);
    const CCritSecLock guard(&lock_);
    if (origin > STREAM_SEEK_END || (origin == STREAM_SEEK_END && size_ == UnknownSize)) return E_FAIL;
    const std::int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? position_ : size_;
    if (move.QuadPart < -base || move.QuadPart > INT64_MAX - base) return E_FAIL;

    const std::int64_t previous = position_;
    const HRESULT result = SeekTo(base + move.QuadPart);
    if (FAILED(result) && position_ != previous) {
        Drop();
        position_ = previous;
    }
    if (SUCCEEDED(result) && newPosition) newPosition->QuadPart = position_;
    return result;
}

HRESULT CBufferedInputStream::SeekTo(std::int64_t target) {
    if (target == position_) return S_OK;
    if (size_ != UnknownSize && target >= size_) return RestartAt(target);

    const std::int64_t distance = target - position_;
    const std::int64_t kept = ring_.Kept();
    const std::int64_t unread = ring_.Unread();
    if (distance >= -kept && distance <= unread + readChunk_) return SkipTo(target);

    // A reader that jumps often looks back a little, so the new chunk is centred on the target.
    const std::int64_t chunk = std::min<std::int64_t>(readChunk_, ring_.Capacity());
    RETURN_IF_FAILED(RestartAt(std::max<std::int64_t>(target - chunk / 2, 0)));
    if (chunk > 0) RETURN_IF_FAILED(Fill(0));
    return SkipTo(target);
}

/// Reads on until the ring holds the target, which must not lie before the kept bytes.
HRESULT CBufferedInputStream::SkipTo(std::int64_t target) {
    while (target - position_ > static_cast<std::int64_t>(ring_.Unread())) {
        if (ring_.Unread() > 0) Advance(ring_.Unread());
        RETURN_IF_FAILED(Fill(0));
        if (ring_.Unread() == 0) {
            LogWarning(__LINE__,
                       L"Unexpected end of file during seek operation. Couldn't read any more data to fill buffer.");
            size_ = std::exchange(position_, target);
            Drop();
            return S_FALSE;
        }
    }
    Advance(target - position_);
    return S_OK;
}

/// Empties the ring and goes on from the position. A source that refuses to move could not give the ring's bytes a
/// second time, so they stay.
HRESULT CBufferedInputStream::RestartAt(std::int64_t position) {
    RETURN_IF_FAILED(MoveSource(position));
    ring_.Clear();
    failure_ = S_OK;
    position_ = position;
    return S_OK;
}

HRESULT CBufferedInputStream::MoveSource(std::int64_t position) {
    const HRESULT result = source_ ? source_->Seek(ToLargeInteger(position), STREAM_SEEK_SET, nullptr) : E_POINTER;
    sourceInPlace_ = SUCCEEDED(result);
    return result;
}

/// Empties the ring and takes size and position from the source.
HRESULT CBufferedInputStream::Resync() {
    Drop();
    size_ = UnknownSize;
    sourceAnswersStat_ = SUCCEEDED(ReadSize());

    ULARGE_INTEGER position{};
    RETURN_IF_FAILED(source_->Seek({}, STREAM_SEEK_CUR, &position));
    if (position.QuadPart > INT64_MAX) return E_FAIL;
    position_ = position.QuadPart;
    sourceInPlace_ = true;
    return S_OK;
}

void CBufferedInputStream::Drop() {
    ring_.Clear();
    sourceInPlace_ = false;
    failure_ = S_OK;
}

STDMETHODIMP CBufferedInputStream::Stat(STATSTG* status, DWORD flags) {
    return source_ ? source_->Stat(status, flags) : E_POINTER;
}

template <class... Arguments>
HRESULT CBufferedInputStream::PassToSource(auto method, Arguments... arguments) {
    const CCritSecLock guard(&lock_);
    RETURN_IF_FAILED(RestartAt(position_));
    const HRESULT result = (source_->*method)(arguments...);
    Resync();
    return result;
}

STDMETHODIMP CBufferedInputStream::Write(const void* buffer, ULONG count, ULONG* written) {
    ClearOut(written);
    return PassToSource(&IStream::Write, buffer, count, written);
}

STDMETHODIMP CBufferedInputStream::SetSize(ULARGE_INTEGER size) {
    return PassToSource(&IStream::SetSize, size);
}

STDMETHODIMP CBufferedInputStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                          ULARGE_INTEGER* written) {
    ClearOut(read, written);
    return PassToSource(&IStream::CopyTo, target, count, read, written);
}

STDMETHODIMP CBufferedInputStream::Commit(DWORD flags) {
    return PassToSource(&IStream::Commit, flags);
}

STDMETHODIMP CBufferedInputStream::Revert() {
    return PassToSource(&IStream::Revert);
}

STDMETHODIMP CBufferedInputStream::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
    return PassToSource(&IStream::LockRegion, offset, count, type);
}

STDMETHODIMP CBufferedInputStream::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
    return PassToSource(&IStream::UnlockRegion, offset, count, type);
}

// The two gauges take no lock, so that a progress display need not wait for a slow source.

STDMETHODIMP CBufferedInputStream::GetBufferedBytes(LONGLONG* before, LONGLONG* after) {
    if (!before || !after) return E_INVALIDARG;
    *after = ring_.Unread();
    *before = std::max<LONGLONG>(static_cast<LONGLONG>(ring_.Filled()) - *after, 0);
    return S_OK;
}

STDMETHODIMP CBufferedInputStream::GetFillRatio(double* ratio) {
    if (!ratio) return E_INVALIDARG;
    const std::size_t capacity = ring_.Capacity();
    return SetOut(ratio, capacity > 0 ? static_cast<double>(ring_.Filled()) / capacity : 0.0);
}

STDMETHODIMP CBufferedInputStream::SetBufferSize(long size) {
    if (size < 0) return E_INVALIDARG;
    const CCritSecLock guard(&lock_);
    const std::size_t filled = ring_.Filled();
    if (!ring_.Resize(size)) return E_FAIL;
    return ring_.Filled() < filled ? ResetBuffer() : S_OK;
}

STDMETHODIMP CBufferedInputStream::GetBufferSize(long* size) {
    const CCritSecLock guard(&lock_);
    return SetOut(size, static_cast<long>(ring_.Capacity()));
}

STDMETHODIMP CBufferedInputStream::SetReadChunk(long size) {
    if (size < 0) return E_INVALIDARG;
    const CCritSecLock guard(&lock_);
    readChunk_ = size;
    return S_OK;
}

STDMETHODIMP CBufferedInputStream::GetReadChunk(long* size) {
    const CCritSecLock guard(&lock_);
    return SetOut(size, readChunk_);
}

STDMETHODIMP CBufferedInputStream::ResetBuffer() {
    const CCritSecLock guard(&lock_);
    Drop();
    MoveSource(position_);  // Should the source not move now, the next fill tries again.
    return S_OK;
}

}  // namespace kvds
