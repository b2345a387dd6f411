#pragma once

#include <cstdint>

#include "foundation/streams/StreamObject.h"

namespace kvds {

/// The stream of one extraction as its format readers see it: its data end where a read of it fails, with the bytes
/// that came before the failure, as a file cut there ends.
///
/// A stream that has failed may fail again at the same place, or ask its source again, on every read; the readers take
/// a failure for the end of their data anyway, so here it is one, and the place is not asked for again. The length
/// that the stream tells is the readers' up to then, and the place of the failure from then on. For one thread.
class CReaderStream final : public StreamObject<> {
public:
    /// The source must stand where the readers begin.
    explicit CReaderStream(IStream* source, std::int64_t position) : source_(source), position_(position) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override;

private:
    static constexpr std::int64_t NoEnd = INT64_MAX;

    const ComPtr<IStream> source_;
    std::int64_t position_;
    /// Where a read failed.
    std::int64_t end_ = NoEnd;
    /// False after a seek that the source was not asked for, and after a failure.
    bool isSourceInPlace_ = true;
};

/// The stream that readers get, standing where the source stands.
HRESULT CreateReaderStream(IStream* source, IStream** stream);

}  // namespace kvds
