#include "metadata/engine/ReaderStream.h"

#include <algorithm>

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

STDMETHODIMP CReaderStream::Read(void* buffer, ULONG count, ULONG* read) {
    ClearOut(read);
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (position_ >= end_) return S_FALSE;
    const auto asked = static_cast<ULONG>(std::min<std::int64_t>(count, end_ - position_));
    if (!isSourceInPlace_) {
        if (FAILED(source_->Seek(ToLargeInteger(position_), STREAM_SEEK_SET, nullptr))) {
            end_ = position_;
            return S_FALSE;
        }
        isSourceInPlace_ = true;
    }

    ULONG delivered = 0;
    const HRESULT result = source_->Read(buffer, asked, &delivered);
    delivered = std::min(delivered, asked);
    position_ += delivered;
    SetOut(read, delivered);
    if (FAILED(result)) {
        end_ = position_;
        isSourceInPlace_ = false;
    }
    if (delivered < count) return S_FALSE;
    return FAILED(result) ? S_OK : result;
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
            isSourceInPlace_ = true;
            return SetOut(newPosition, position);
        }
        base = static_cast<std::int64_t>(status.cbSize.QuadPart);
    } else if (origin != STREAM_SEEK_SET) {
        return STG_E_INVALIDFUNCTION;
    }
    if (move.QuadPart < -base || move.QuadPart > INT64_MAX - base) return STG_E_SEEKERROR;
    const std::int64_t target = base + move.QuadPart;

    // Past the end there is nothing to read, and so nothing to ask the source.
    if (target < end_) {
        const HRESULT result = source_->Seek(ToLargeInteger(target), STREAM_SEEK_SET, nullptr);
        // A seek that has to read its way there finds the failure on the way.
        if (result == STG_E_READFAULT) end_ = target;
        if (FAILED(result) && result != STG_E_READFAULT) return result;
    }
    position_ = target;
    isSourceInPlace_ = target < end_;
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
