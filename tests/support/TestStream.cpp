/*
 * Implements a stream over a byte vector with a single position that reads, writes and seeks
 * share. The before hook runs ahead of any change to the data or position, so a refused call
 * leaves both as they were.
 */
#include "support/TestStream.h"

#include <algorithm>

#include "foundation/com/TaskMemory.h"

namespace kvds::test {

STDMETHODIMP TestStream::Read(void* buffer, ULONG count, ULONG* read) {
    ClearOut(read);
    RETURN_IF_FAILED(before(Call::Read));
    if (position >= bytes.size()) return S_OK;
    count = static_cast<ULONG>(std::min<std::uint64_t>({count, maxTransfer, bytes.size() - position}));
    // With ten bytes, breaksAt 6 and position 4, a read of four would reach 8, so it delivers two
    // bytes and the error. The max below keeps the count at zero when the position is already past
    // the break.
    const bool breaks = position + count > breaksAt;
    if (breaks) count = static_cast<ULONG>(std::max(breaksAt, position) - position);
    std::copy_n(bytes.data() + position, count, static_cast<std::uint8_t*>(buffer));
    position += count;
    bytesRead += count;
    SetOut(read, count);
    return breaks ? STG_E_READFAULT : S_OK;
}

STDMETHODIMP TestStream::Write(const void* buffer, ULONG count, ULONG* written) {
    ClearOut(written);
    RETURN_IF_FAILED(before(Call::Write));
    count = std::min(count, maxTransfer);
    // Only ever grows the content; a gap left by seeking past the end is filled with zeros.
    bytes.resize(std::max<std::size_t>(bytes.size(), position + count));
    std::copy_n(static_cast<const std::uint8_t*>(buffer), count, bytes.data() + position);
    position += count;
    SetOut(written, count);
    return S_OK;
}

STDMETHODIMP TestStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    RETURN_IF_FAILED(before(Call::Seek));
    if (origin > STREAM_SEEK_END || (origin == STREAM_SEEK_END && !knowsSize)) return STG_E_INVALIDFUNCTION;
    const std::uint64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? position : bytes.size();
    // Unsigned wrap-around handles backward moves: from 10, a move of -4 gives 6, while -12 gives
    // a value that is negative when signed and is refused below.
    const std::uint64_t target = base + move.QuadPart;
    if (static_cast<std::int64_t>(target) < 0) return STG_E_SEEKERROR;
    position = target;
    if (newPosition) newPosition->QuadPart = position;
    return S_OK;
}

STDMETHODIMP TestStream::SetSize(ULARGE_INTEGER size) {
    RETURN_IF_FAILED(before(Call::SetSize));
    bytes.resize(size.QuadPart);
    return S_OK;
}

STDMETHODIMP TestStream::Stat(STATSTG* status, DWORD flags) {
    RETURN_IF_FAILED(ClearOut(status));
    RETURN_IF_FAILED(before(Call::Stat));
    status->type = STGTY_STREAM;
    status->cbSize.QuadPart = knowsSize ? bytes.size() : UINT64_MAX;
    if (!(flags & STATFLAG_NONAME) && !name.empty()) status->pwcsName = CoTaskMemStrDup(name.c_str());
    return S_OK;
}

}  // namespace kvds::test
