#pragma once

#include "foundation/com/CritSec.h"
#include "foundation/streams/StreamObject.h"

namespace kvds {

/// Lends a stream to a decoder for reading, and takes it back. A decoder that keeps a reference after its image is
/// gone, as Wine's do with some damaged files, then holds only this empty shell, and the file closes as it should.
class CLentStream final : public StreamObject<> {
public:
    explicit CLentStream(IStream* source) : source_(source) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    STDMETHODIMP Stat(STATSTG* statistics, DWORD flags) override;

    /// From now on every call fails with STG_E_REVERTED.
    void TakeBack();

private:
    /// The source, or NULL once it has been taken back.
    ComPtr<IStream> Source();

    CCritSec lock_;
    ComPtr<IStream> source_;
};

}  // namespace kvds
