#include "metadata/documents/LockBytesOnStream.h"

#include <algorithm>

#include "foundation/streams/StreamWrapper.h"

namespace kvds {

STDMETHODIMP CLockBytesOnStream::ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) {
    if (!buffer) return E_POINTER;
    ULONG total = 0;
    HRESULT result = SeekTo(offset);
    while (SUCCEEDED(result) && total < count) {
        ULONG delivered = 0;
        result = stream_->Read(static_cast<BYTE*>(buffer) + total, count - total, &delivered);
        // The bytes that come with a failure are good ones.
        total += std::min(delivered, count - total);
        if (FAILED(result) || delivered == 0) break;
    }
    if (read) *read = total;
    if (total == 0) return result;
    return FAILED(result) ? STG_E_READFAULT : S_OK;
}

STDMETHODIMP CLockBytesOnStream::WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    RETURN_IF_FAILED(SeekTo(offset));
    return stream_->Write(buffer, count, written);
}

HRESULT CLockBytesOnStream::SeekTo(ULARGE_INTEGER offset) {
    return stream_->Seek(ToLargeInteger(static_cast<std::int64_t>(offset.QuadPart)), STREAM_SEEK_SET, nullptr);
}

HRESULT CreateLockBytesOnStream(IStream* stream, ILockBytes** lockBytes) {
    RETURN_IF_FAILED(ClearOut(lockBytes));
    return stream ? CreateObject<CLockBytesOnStream>(lockBytes, stream) : E_POINTER;
}

}  // namespace kvds
