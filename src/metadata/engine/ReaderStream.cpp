#include "metadata/engine/ReaderStream.h"

#include <algorithm>
#include <climits>
#include <new>

#include "foundation/streams/ReadInSteps.h"
#include "foundation/streams/StreamWrapper.h"

namespace kvds {
namespace {

// Tags, headers and indexes stand at the start and at the end, where several readers look. What the readers read
// beyond these lies in the media, and only one reads it.
constexpr std::int64_t HeadLimit = 256 * 1024;
constexpr std::int64_t TailLimit = 64 * 1024;

}  // namespace

STDMETHODIMP CReaderStream::Read(void* buffer, ULONG count, ULONG* read) {
    ClearOut(read);
    if (!buffer) return STG_E_INVALIDPOINTER;
    const std::span bytes(static_cast<std::uint8_t*>(buffer), count);

    ULONG total = 0;
    ReadInSteps(bytes, total, [this](auto rest, ULONG& step) { return ReadOnce(rest, step); });
    SetOut(read, total);
    return total < count ? S_FALSE : S_OK;
}

HRESULT CReaderStream::ReadOnce(std::span<std::uint8_t> buffer, ULONG& read) {
    read = 0;
    if (IsPastTheEnd(position_)) return S_FALSE;
    if (const KeptBytes* kept = KeptAt(position_)) {
        const std::int64_t from = position_ - kept->offset;
        read = static_cast<ULONG>(std::min<std::int64_t>(buffer.size(), kept->End() - position_));
        std::copy_n(kept->bytes.begin() + from, read, buffer.begin());
        position_ += read;
        return S_OK;
    }

    // A read that runs into the kept end stops there, and goes on with what is kept.
    std::int64_t limit = end_;
    if (!tail_.bytes.empty() && tail_.offset > position_) limit = std::min(limit, tail_.offset);
    const auto asked = static_cast<ULONG>(std::min<std::int64_t>(buffer.size(), limit - position_));
    if (sourcePosition_ != position_) {
        if (FAILED(source_->Seek(ToLargeInteger(position_), STREAM_SEEK_SET, nullptr))) {
            end_ = position_;
            sourcePosition_.reset();
            return S_FALSE;
        }
        sourcePosition_ = position_;
    }

    ULONG delivered = 0;
    const HRESULT result = source_->Read(buffer.data(), asked, &delivered);
    delivered = std::min(delivered, asked);
    Keep(position_, buffer.first(delivered));
    position_ += delivered;
    read = delivered;
    if (FAILED(result)) {
        end_ = position_;
        sourcePosition_.reset();
        return S_FALSE;
    }
    sourcePosition_ = position_;
    return delivered < asked ? S_FALSE : S_OK;
}

/// Past a failure, and past the kept end, which is the source's, there is nothing to ask the source for.
bool CReaderStream::IsPastTheEnd(std::int64_t position) const {
    return position >= end_ || (!tail_.bytes.empty() && position >= tail_.End());
}

const CReaderStream::KeptBytes* CReaderStream::KeptAt(std::int64_t position) const {
    if (head_.Holds(position)) return &head_;
    return tail_.Holds(position) ? &tail_ : nullptr;
}

/// Keeps what a read of the source gave where it adds to the run from the start, or to the run up to the end. Without
/// the memory for it, the bytes are only not kept.
void CReaderStream::Keep(std::int64_t offset, std::span<const std::uint8_t> bytes) noexcept try {
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (count == 0) return;

    const std::int64_t headEnd = head_.End();
    if (offset <= headEnd && offset + count > headEnd && headEnd < HeadLimit) {
        const auto added = bytes.subspan(headEnd - offset);
        head_.bytes.insert(head_.bytes.end(), added.begin(),
                           added.begin() + std::min<std::int64_t>(added.size(), HeadLimit - headEnd));
    }

    const bool isBeforeTail = !tail_.bytes.empty() && offset + count == tail_.offset;
    if (!isBeforeTail && (!tail_.bytes.empty() || !IsEndOfSource(offset + count))) return;
    const auto room = TailLimit - static_cast<std::int64_t>(tail_.bytes.size());
    const auto added = bytes.last(static_cast<std::size_t>(std::min(count, room)));
    tail_.bytes.insert(tail_.bytes.begin(), added.begin(), added.end());
    tail_.offset = offset + count - static_cast<std::int64_t>(added.size());
} catch (const std::bad_alloc&) {
    // The readers ask the source again.
}

bool CReaderStream::IsEndOfSource(std::int64_t position) {
    if (!sourceSize_) {
        STATSTG status{};
        sourceSize_ = SUCCEEDED(source_->Stat(&status, STATFLAG_NONAME)) ? status.cbSize.QuadPart : ULLONG_MAX;
    }
    return static_cast<ULONGLONG>(position) == *sourceSize_;
}

STDMETHODIMP CReaderStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    ClearOut(newPosition);
    std::int64_t base = 0;
    if (origin == STREAM_SEEK_CUR) {
        base = position_;
    } else if (origin == STREAM_SEEK_END) {
        STATSTG status{};
        const bool knowsSize = SUCCEEDED(Stat(&status, STATFLAG_NONAME)) && status.cbSize.QuadPart <= INT64_MAX;
        if (!knowsSize) {
            // The source alone can tell where its end lies.
            ULARGE_INTEGER position{};
            RETURN_IF_FAILED(source_->Seek(move, origin, &position));
            position_ = static_cast<std::int64_t>(std::min<ULONGLONG>(position.QuadPart, INT64_MAX));
            sourcePosition_ = position_;
            return SetOut(newPosition, position);
        }
        base = static_cast<std::int64_t>(status.cbSize.QuadPart);
    } else if (origin != STREAM_SEEK_SET) {
        return STG_E_INVALIDFUNCTION;
    }
    if (move.QuadPart < -base || move.QuadPart > INT64_MAX - base) return STG_E_SEEKERROR;
    const std::int64_t target = base + move.QuadPart;

    // Past the end there is nothing to read, and where the bytes are kept nothing to ask the source; it moves when a
    // read needs it to.
    if (!IsPastTheEnd(target) && !KeptAt(target)) {
        const HRESULT result = source_->Seek(ToLargeInteger(target), STREAM_SEEK_SET, nullptr);
        sourcePosition_ = SUCCEEDED(result) ? std::optional(target) : std::nullopt;
        // A seek that has to read its way there finds the failure on the way.
        if (result == STG_E_READFAULT) end_ = target;
        if (FAILED(result) && result != STG_E_READFAULT) return result;
    }
    position_ = target;
    if (newPosition) newPosition->QuadPart = static_cast<ULONGLONG>(position_);
    return S_OK;
}

STDMETHODIMP CReaderStream::Stat(STATSTG* status, DWORD flags) {
    RETURN_IF_FAILED(source_->Stat(status, flags));
    if (end_ != NoEnd) status->cbSize.QuadPart = std::min<ULONGLONG>(status->cbSize.QuadPart, end_);
    return S_OK;
}

HRESULT CreateReaderStream(IStream* source, IStream** stream) {
    RETURN_IF_FAILED(ClearOut(stream));
    ULARGE_INTEGER position{};
    if (!source) return E_POINTER;
    RETURN_IF_FAILED(source->Seek({}, STREAM_SEEK_CUR, &position));
    if (position.QuadPart > INT64_MAX) return E_FAIL;
    return CreateObject<CReaderStream>(stream, source, static_cast<std::int64_t>(position.QuadPart));
}

}  // namespace kvds
