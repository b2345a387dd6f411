#pragma once

#include <functional>
#include <string>

#include "foundation/streams/StreamObject.h"
#include "support/Files.h"

namespace kvds::test {

/// A stream in memory that behaves like a file's, counts what is asked of it, and fails on demand.
class TestStream final : public StreamObject<> {
public:
    enum class Call { Read, Write, Seek, SetSize, Stat };

    /// The name is what Stat reports: a path, for a stream that stands for a file.
    explicit TestStream(Bytes content = {}, std::wstring statName = {})
        : bytes(std::move(content)), name(std::move(statName)) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override;

    Bytes bytes;
    std::wstring name;
    std::uint64_t position = 0;

    /// Asked before each call; a failure is returned in its place.
    std::function<HRESULT(Call)> before = [](Call) { return S_OK; };
    /// The most that one Read or Write moves.
    ULONG maxTransfer = MAXDWORD;
    /// When false, Stat reports all bits set and seeking from the end fails.
    bool knowsSize = true;
    /// Where the data break off, as a connection does: a read that reaches past it delivers the bytes before it with
    /// STG_E_READFAULT, and every read from there fails.
    std::uint64_t breaksAt = UINT64_MAX;

    std::uint64_t bytesRead = 0;
};

}  // namespace kvds::test
