#include "foundation/streams/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kvds {

STDMETHODIMP CMemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (!buffer) return E_INVALIDARG;
    const CCritSecLock guard(&lock_);
    count = static_cast<ULONG>(std::min<std::size_t>(count, bytes_.size() - position_));
    if (read) *read = count;
    if (count == 0) return E_FAIL;
    std::memcpy(buffer, &bytes_[position_], count);
    position_ += count;
    return S_OK;
}

STDMETHODIMP CMemoryStream::Write(const void* buffer, ULONG count, ULONG* written) try {
    if (!buffer) return E_FAIL;
    const CCritSecLock guard(&lock_);
    if (count > bytes_.max_size() - position_) return E_OUTOFMEMORY;
    bytes_.resize(std::max<std::size_t>(bytes_.size(), position_ + count));
    std::copy_n(static_cast<const std::uint8_t*>(buffer), count, bytes_.begin() + position_);
    position_ += count;
    if (written) *written = count;
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CMemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    if (!std::in_range<LONG>(move.QuadPart) || origin > STREAM_SEEK_END) return E_INVALIDARG;
    const CCritSecLock guard(&lock_);
    const std::int64_t size = std::ssize(bytes_);
    const std::int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_END ? size : position_;
    position_ = static_cast<std::size_t>(std::clamp<std::int64_t>(base + move.QuadPart, 0, size));
    if (position) position->QuadPart = position_;
    return S_OK;
}

STDMETHODIMP CMemoryStream::SetSize(ULARGE_INTEGER size) try {
    if (size.HighPart != 0) return E_INVALIDARG;
    const CCritSecLock guard(&lock_);
    bytes_.resize(size.LowPart);
    position_ = std::min(position_, bytes_.size());
    return S_OK;
}
CATCH_RETURN()

HRESULT CMemoryStream::CopyToBlob(CCoTaskMemBlob* blob) {
    const CCritSecLock guard(&lock_);
    return blob->Assign(bytes_) ? S_OK : E_OUTOFMEMORY;
}

}  // namespace kvds
