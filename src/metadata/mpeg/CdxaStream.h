#pragma once

#include "foundation/streams/StreamObject.h"
#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// Shows the program stream inside a Video CD's ".DAT" file, without the framing of its sectors; any other data shows
/// through as it is. A new object stands at the start of the data. For one thread at a time.
class CCdxaStream final : public StreamObject<> {
public:
    explicit CCdxaStream(IStream* inner);

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    /// That of the file, so its size includes the framing. Seek to the end for the size of the data.
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override;
    STDMETHODIMP Clone(IStream** copy) override;

private:
    HRESULT GetSeekBase(DWORD origin, std::int64_t& base);

    CStreamWrapper inner_;
    bool hasSectors_ = false;
    /// Counts payload bytes only.
    std::int64_t position_ = 0;
    /// False when the inner stream stands before framing, or anywhere after a failure.
    bool isInnerInPlace_ = false;
};

/// A track of a Video CD begins with empty sectors, its front margin, and a window over its data begins behind them.
/// Moves the stream from where it stands past its zero bytes, as far as the longest margin, and leaves those with which
/// a start code begins. False when the stream cannot be moved.
bool SkipFrontMargin(CStreamWrapper& data);

}  // namespace kvds
