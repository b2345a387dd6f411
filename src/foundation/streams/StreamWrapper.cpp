#include "foundation/streams/StreamWrapper.h"

#include <algorithm>

namespace kvds {
namespace {

/// Repeats a Read or Write until `count` bytes are `done`, the stream moves none, or it fails.
template <class Byte, class Method>
HRESULT Repeat(ISequentialStream* stream, Method method, Byte* bytes, std::int64_t count, std::int64_t& done) {
    HRESULT result = S_OK;
    for (done = 0; done < count;) {
        const auto chunk = static_cast<ULONG>(std::min<std::int64_t>(count - done, MAXDWORD));
        ULONG moved = 0;
        result = (stream->*method)(bytes + done, chunk, &moved);
        if (FAILED(result) || moved == 0) break;
        done += std::min(moved, chunk);
    }
    return result;
}

template <class Byte, class Method>
HRESULT TransferFully(ISequentialStream* stream, Method method, Byte* bytes, ULONG count) {
    std::int64_t done = 0;
    const HRESULT result = Repeat(stream, method, bytes, count, done);
    return FAILED(result) || done == count ? result : E_FAIL;
}

}  // namespace

template <class Operation>
bool CStreamWrapper::Call(Operation operation) {
    lastResult_ = stream_ ? operation() : E_POINTER;
    return SUCCEEDED(lastResult_);
}

template <class Byte, class Method>
std::int64_t CStreamWrapper::Transfer(Method method, Byte* bytes, std::int64_t count) {
    std::int64_t done = 0;
    return Call([&] { return count < 0 ? E_INVALIDARG : Repeat(Get(), method, bytes, count, done); }) ? done : -1;
}

bool CStreamWrapper::Tell(std::uint64_t& position) {
    const std::int64_t current = Seek(0, STREAM_SEEK_CUR);
    if (current >= 0) position = current;
    return current >= 0;
}

bool CStreamWrapper::SeekTo(std::uint64_t position) {
    return Call([&] { return stream_->Seek(ToLargeInteger(position), STREAM_SEEK_SET, nullptr); });
}

std::int64_t CStreamWrapper::Seek(std::int64_t offset, DWORD origin) {
    ULARGE_INTEGER position{};
    if (!Call([&] { return stream_->Seek(ToLargeInteger(offset), origin, &position); })) return -1;
    return static_cast<std::int64_t>(position.QuadPart);
}

std::int64_t CStreamWrapper::Read(void* buffer, std::int64_t count) {
    return Transfer(&ISequentialStream::Read, static_cast<BYTE*>(buffer), count);
}

std::int64_t CStreamWrapper::Write(const void* buffer, std::int64_t count) {
    return Transfer(&ISequentialStream::Write, static_cast<const BYTE*>(buffer), count);
}

std::int64_t CStreamWrapper::GetSize() {
    STATSTG status{};
    if (!Call([&] { return stream_->Stat(&status, STATFLAG_NONAME); })) return -1;
    return static_cast<std::int64_t>(status.cbSize.QuadPart);
}

bool CStreamWrapper::SetSize(std::uint64_t size) {
    return Call([&] { return stream_->SetSize({.QuadPart = size}); });
}

HRESULT ReadStreamFully(ISequentialStream* stream, void* buffer, ULONG count) {
    return TransferFully(stream, &ISequentialStream::Read, static_cast<BYTE*>(buffer), count);
}

HRESULT WriteStreamFully(ISequentialStream* stream, const void* buffer, ULONG count) {
    return TransferFully(stream, &ISequentialStream::Write, static_cast<const BYTE*>(buffer), count);
}

}  // namespace kvds
