/*
 * Presents the payloads of a Video CD file's sectors as one continuous stream. Positions count
 * payload bytes and are turned into file offsets when the inner stream is moved; Read goes sector
 * by sector and jumps over the framing between. Whether the file has sectors is settled once, in
 * the constructor, and without them Read and Seek go straight to the inner stream. SkipFrontMargin
 * works on any stream, with sectors or not.
 */
#include "metadata/mpeg/CdxaStream.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kvds {
namespace {

// After the RIFF header come whole Mode 2 Form 2 sectors: sync and headers, payload, error detection code.
constexpr std::int64_t RiffHeaderSize = 44;
constexpr std::int64_t SectorSize = 2352;
constexpr std::int64_t SectorHeaderSize = 24;
// With the 24 bytes in front, this leaves 4 at the sector's end for the error detection code.
constexpr std::int64_t PayloadSize = 2324;

/// Two seconds of sectors, as long as the pause before a track; authoring writes no longer margin.
constexpr std::int64_t MaxFrontMargin = 150 * PayloadSize;
/// The zeros of 00 00 01, with which every start code of an MPEG stream begins.
constexpr std::int64_t StartCodeZeros = 2;

/// Keeps the offset in the file within 63 bits.
constexpr std::int64_t MaxPosition = INT64_MAX / 2;

// Position 0 is at 44 + 24 = 68 in the file, 2323 at 2391, and 2324, the first of the next sector,
// at 2420.
constexpr std::int64_t ToFileOffset(std::int64_t position) {
    return RiffHeaderSize + position / PayloadSize * SectorSize + SectorHeaderSize + position % PayloadSize;
}

constexpr std::int64_t ToPayloadSize(std::int64_t fileSize) {
    const std::int64_t sectorBytes = std::max<std::int64_t>(fileSize - RiffHeaderSize, 0);
    // Negative when the file ends with a whole sector or inside a header, and above PayloadSize
    // when it ends inside the error detection code; hence the clamp. 100 bytes behind one whole
    // sector add 76, for 2400 in all.
    const std::int64_t lastPayload = sectorBytes % SectorSize - SectorHeaderSize;
    return sectorBytes / SectorSize * PayloadSize + std::clamp<std::int64_t>(lastPayload, 0, PayloadSize);
}

bool IsCdxaFile(CStreamWrapper& stream) {
    char bytes[12];
    // Views the array before it is filled; the order of the tests below makes sure that it is
    // looked at only after a full read.
    const std::string_view head(bytes, sizeof bytes);
    return stream.SeekTo(0) && stream.Read(bytes, sizeof bytes) == sizeof bytes && head.starts_with("RIFF") &&
           head.ends_with("CDXA");
}

}  // namespace

// The test needs inner_, which is declared first and so is ready. It moves the inner stream, so
// the body seeks back to the start of the data.
CCdxaStream::CCdxaStream(IStream* inner) : inner_(inner), hasSectors_(IsCdxaFile(inner_)) {
    Seek({}, STREAM_SEEK_SET, nullptr);
}

STDMETHODIMP CCdxaStream::Read(void* buffer, ULONG count, ULONG* read) {
    ClearOut(read);
    if (!hasSectors_) return inner_.Get() ? inner_.Get()->Read(buffer, count, read) : E_POINTER;
    if (!buffer) return E_INVALIDARG;

    // A failure reports nothing as read, so the position moves only at the end.
    ULONG total = 0;
    while (total < count) {
        const std::int64_t position = position_ + total;
        const std::int64_t leftInSector = PayloadSize - position % PayloadSize;
        const std::int64_t wanted = std::min<std::int64_t>(leftInSector, count - total);
        // The flag is cleared before anything can fail, so after an error the next Read seeks
        // again. 4096 bytes from position 0 take two rounds, 2324 and 1772, with a seek between.
        if (!std::exchange(isInnerInPlace_, false) && !inner_.SeekTo(ToFileOffset(position))) {
            return inner_.GetLastResult();
        }
        const std::int64_t delivered = inner_.Read(static_cast<BYTE*>(buffer) + total, wanted);
        if (delivered < 0) return inner_.GetLastResult();
        total += static_cast<ULONG>(delivered);
        // Having read the payload to its end, the inner stream stands before the error detection
        // code and must be moved.
        isInnerInPlace_ = delivered < leftInSector;
        if (delivered < wanted) break;
    }
    position_ += total;
    SetOut(read, total);
    return S_OK;
}

STDMETHODIMP CCdxaStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    if (!hasSectors_) return inner_.Get() ? inner_.Get()->Seek(move, origin, newPosition) : E_POINTER;

    std::int64_t base = 0;
    RETURN_IF_FAILED(GetSeekBase(origin, base));
    // Compared without adding first, as the sum could overflow. A position behind the end is
    // allowed.
    if (move.QuadPart < -base || move.QuadPart > MaxPosition - base) return STG_E_INVALIDFUNCTION;
    const std::int64_t target = base + move.QuadPart;

    isInnerInPlace_ = inner_.SeekTo(ToFileOffset(target));
    // On failure position_ keeps its old value and the flag is false, so the next Read goes back
    // there.
    RETURN_IF_FAILED(inner_.GetLastResult());
    position_ = target;
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
}

STDMETHODIMP CCdxaStream::Stat(STATSTG* status, DWORD flags) {
    return inner_.Get() ? inner_.Get()->Stat(status, flags) : E_POINTER;
}

STDMETHODIMP CCdxaStream::Clone(IStream** copy) {
    RETURN_IF_FAILED(ClearOut(copy));
    if (!inner_.Get()) return E_POINTER;
    ComPtr<IStream> innerCopy;
    RETURN_IF_FAILED(inner_.Get()->Clone(&innerCopy));
    return CreateObject<CCdxaStream>(copy, innerCopy.Get());
}

HRESULT CCdxaStream::GetSeekBase(DWORD origin, std::int64_t& base) {
    switch (origin) {
    case STREAM_SEEK_SET: return SetOut(&base, 0);
    case STREAM_SEEK_CUR: return SetOut(&base, position_);
    case STREAM_SEEK_END: {
        // The end is that of the payload, since the base is added to a move counted in payload
        // bytes.
        const std::int64_t fileSize = inner_.GetSize();
        RETURN_IF_FAILED(inner_.GetLastResult());
        return fileSize >= 0 ? SetOut(&base, ToPayloadSize(fileSize)) : STG_E_INVALIDFUNCTION;
    }
    default: return STG_E_INVALIDFUNCTION;
    }
}

bool SkipFrontMargin(CStreamWrapper& data) {
    std::uint64_t start = 0;
    if (!data.Tell(start)) return false;
    std::int64_t zeros = 0;
    std::uint8_t block[4096];
    for (bool isEmpty = true; isEmpty && zeros < MaxFrontMargin;) {
        const std::int64_t wanted = std::min<std::int64_t>(sizeof block, MaxFrontMargin - zeros);
        const std::int64_t read = data.Read(block, wanted);
        const auto end = block + std::max<std::int64_t>(read, 0);
        const auto other = std::find_if(block, end, [](std::uint8_t byte) { return byte != 0; });
        zeros += other - block;
        // A short or failed read ends the search as well, and the zeros counted so far still
        // stand.
        isEmpty = other == end && read == wanted;
    }
    // Content that begins with 00 00 01 counts two zeros and stays in place; behind 9998 empty
    // bytes it counts 10000 and the stream moves by 9998.
    return data.SeekTo(start + std::max<std::int64_t>(zeros - StartCodeZeros, 0));
}

}  // namespace kvds
