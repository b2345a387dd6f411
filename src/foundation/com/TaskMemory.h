#pragma once

#include <KVCFIndexStore.h>

#include <cstdint>
#include <span>

#include "foundation/com/Handles.h"

namespace kvds {

template <class T>
using CoTaskMemPtr = UniqueResource<T*, CoTaskMemFree>;

/// A copy in task memory; NULL for NULL, or when memory runs out.
wchar_t* CoTaskMemStrDup(const wchar_t* text);

/// Owns a block of task memory. An empty one can be passed as an out-parameter.
class CCoTaskMemBlob : public KVCFBlob {
public:
    CCoTaskMemBlob() : KVCFBlob{} {}
    CCoTaskMemBlob(const CCoTaskMemBlob&) = delete;
    CCoTaskMemBlob& operator=(const CCoTaskMemBlob&) = delete;
    ~CCoTaskMemBlob() { Free(); }

    bool Allocate(ULONG byteCount);
    /// Allocates a copy of the bytes.
    bool Assign(std::span<const std::uint8_t> bytes);
    /// Takes the block over.
    HRESULT Attach(BYTE* block, ULONG byteCount);
    void Detach(KVCFBlob* out);
    void Free();

    std::span<const std::uint8_t> Bytes() const { return {data, size}; }
};

/// Owns an array of texts in task memory. An empty one can be passed as an out-parameter.
class CCoTaskMemStringArray : public KVCFStringArray {
public:
    CCoTaskMemStringArray() : KVCFStringArray{} {}
    CCoTaskMemStringArray(const CCoTaskMemStringArray&) = delete;
    CCoTaskMemStringArray& operator=(const CCoTaskMemStringArray&) = delete;
    ~CCoTaskMemStringArray() { Free(); }

    /// NULL past the end, and when the array is not marked readable.
    const wchar_t* GetAt(ULONG index) const;
    void Detach(KVCFStringArray* out);
    void Free();
};

}  // namespace kvds
