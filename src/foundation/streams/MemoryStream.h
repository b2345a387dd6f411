#pragma once

#include <cstdint>
#include <vector>

#include "foundation/com/CritSec.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/streams/ByteReader.h"
#include "foundation/streams/StreamObject.h"

namespace kvds {

/// A growable stream in memory whose position never passes its end. Reading at the end fails.
class CMemoryStream final : public StreamObject<> {
public:
    explicit CMemoryStream(std::size_t capacity) { bytes_.reserve(capacity); }
    explicit CMemoryStream(ByteSpan content) : bytes_(content.begin(), content.end()) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;

    /// All the bytes, wherever the position is.
    HRESULT CopyToBlob(CCoTaskMemBlob* blob);

private:
    CCritSec lock_;
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace kvds
