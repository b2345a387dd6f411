#pragma once

#include "foundation/com/ComObject.h"

namespace kvds {

/// Presents a stream as the byte array on which structured storage opens a compound file. Commits the stream at its
/// end.
class CLockBytesOnStream final : public ComObject<ILockBytes> {
public:
    explicit CLockBytesOnStream(IStream* stream) : stream_(stream) {}
    ~CLockBytesOnStream() override { Flush(); }

    STDMETHODIMP ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written) override;
    STDMETHODIMP Flush() override { return stream_->Commit(STGC_DEFAULT); }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override { return stream_->SetSize(size); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override {
        return stream_->LockRegion(offset, count, type);
    }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override {
        return stream_->UnlockRegion(offset, count, type);
    }
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override { return stream_->Stat(status, flags); }

private:
    HRESULT SeekTo(ULARGE_INTEGER offset);

    const ComPtr<IStream> stream_;
};

HRESULT CreateLockBytesOnStream(IStream* stream, ILockBytes** lockBytes);

}  // namespace kvds
