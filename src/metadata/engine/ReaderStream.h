#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/streams/StreamObject.h"

namespace kvds {

/// The stream of one extraction as its format readers see it: its data end where a read of it fails, with the bytes
/// that came before the failure, as a file cut there ends. What the readers read of its start and of its end is kept,
/// so that the next reader finds it here and the source is asked for it once.
///
/// A stream that has failed may fail again at the same place, or ask its source again, on every read; the readers take
/// a failure for the end of their data anyway, so here it is one, and the place is not asked for again. The length
/// that the stream tells is the readers' up to then, and the place of the failure from then on. For one thread.
class CReaderStream final : public StreamObject<> {
public:
    /// The source must stand where the readers begin.
    explicit CReaderStream(IStream* source, std::int64_t position)
        : source_(source), position_(position), sourcePosition_(position) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override;

private:
    static constexpr std::int64_t NoEnd = INT64_MAX;

    /// A run of bytes as the source gave them.
    struct KeptBytes {
        std::int64_t offset = 0;
        std::vector<std::uint8_t> bytes;

        std::int64_t End() const { return offset + static_cast<std::int64_t>(bytes.size()); }
        bool Holds(std::int64_t position) const { return position >= offset && position < End(); }
    };

    /// Delivers what one kept run holds, or what one read of the source gives. S_FALSE where the data end.
    HRESULT ReadOnce(std::span<std::uint8_t> buffer, ULONG& read);
    bool IsPastTheEnd(std::int64_t position) const;
    const KeptBytes* KeptAt(std::int64_t position) const;
    void Keep(std::int64_t offset, std::span<const std::uint8_t> bytes) noexcept;
    bool IsEndOfSource(std::int64_t position);

    const ComPtr<IStream> source_;
    std::int64_t position_;
    /// Where a read failed.
    std::int64_t end_ = NoEnd;
    /// Where the source stands, unless a failure left that unknown. Kept bytes are served without moving it.
    std::optional<std::int64_t> sourcePosition_;
    /// The size that the source tells, once asked.
    std::optional<ULONGLONG> sourceSize_;
    /// The bytes from the start on, and those up to the end.
    KeptBytes head_;
    KeptBytes tail_;
};

/// The stream that readers get, standing where the source stands.
HRESULT CreateReaderStream(IStream* source, IStream** stream);

}  // namespace kvds
