#pragma once

#include <cstdint>

#include "foundation/com/Result.h"

namespace kvds {

/// An IStream with 64-bit counts and plain results: -1 or false for a failure, whose HRESULT is kept.
///
/// A copy refers to the same stream, and so moves the same position.
class CStreamWrapper {
public:
    explicit CStreamWrapper(IStream* stream = nullptr) : stream_(stream) {}

    IStream* Get() const { return stream_.Get(); }
    /// Of the last call on the stream; E_POINTER when there is no stream.
    HRESULT GetLastResult() const { return lastResult_; }

    bool Tell(std::uint64_t& position);
    bool SeekTo(std::uint64_t position);
    /// Returns the new position.
    std::int64_t Seek(std::int64_t offset, DWORD origin);

    /// Returns the bytes read, which are fewer than asked for only at the end of the data.
    std::int64_t Read(void* buffer, std::int64_t count);
    /// Returns the bytes written, which are fewer than given when the stream takes no more.
    std::int64_t Write(const void* buffer, std::int64_t count);

    std::int64_t GetSize();
    bool SetSize(std::uint64_t size);

private:
    template <class Operation>
    bool Call(Operation operation);

    template <class Byte, class Method>
    std::int64_t Transfer(Method method, Byte* bytes, std::int64_t count);

    ComPtr<IStream> stream_;
    HRESULT lastResult_ = S_OK;
};

// These continue after partial transfers, and give E_FAIL when the stream ends too early.
HRESULT ReadStreamFully(ISequentialStream* stream, void* buffer, ULONG count);
HRESULT WriteStreamFully(ISequentialStream* stream, const void* buffer, ULONG count);

inline LARGE_INTEGER ToLargeInteger(std::int64_t value) {
    return {.QuadPart = value};
}

}  // namespace kvds
