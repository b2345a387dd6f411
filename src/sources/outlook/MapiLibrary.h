#pragma once

#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/com/Mapi.h"
#include "sources/outlook/DynamicLibrary.h"

namespace kvds {

/// The entry points of Extended MAPI, which are NULL until it is loaded.
class CMapiLibrary final : public CDynamicLibrary {
public:
    CMapiLibrary() : CDynamicLibrary(nullptr) {}

    MAPIINITIALIZE* MAPIInitialize = nullptr;
    MAPIUNINITIALIZE* MAPIUninitialize = nullptr;
    MAPILOGONEX* MAPILogonEx = nullptr;
    MAPIALLOCATEBUFFER* MAPIAllocateBuffer = nullptr;
    MAPIFREEBUFFER* MAPIFreeBuffer = nullptr;
    HRESULT(WINAPI* WrapCompressedRTFStream)(IStream* compressed, ULONG flags, IStream** plain) = nullptr;
    BOOL(WINAPI* FBinFromHex)(LPTSTR text, BYTE* bytes) = nullptr;

private:
    std::vector<Binding> GetBindingTable() override;
};

/// Where Outlook has its MAPI library; empty when it is not installed.
std::wstring GetMapiDllPath();

/// Owns a block that MAPI handed out. A row set owns the values of its rows as well.
template <class T>
class MapiBuffer {
public:
    explicit MapiBuffer(const CMapiLibrary& mapi) : mapi_(mapi) {}
    MapiBuffer(const MapiBuffer&) = delete;
    MapiBuffer& operator=(const MapiBuffer&) = delete;
    ~MapiBuffer() { Reset(); }

    T* Get() const { return block_; }
    T* operator->() const { return block_; }

    /// Frees the block and returns where an out-parameter puts the next one.
    T** Put() {
        Reset();
        return &block_;
    }

    void Reset() {
        if (!block_) return;
        if constexpr (std::is_same_v<T, SRowSet>) {
            for (const SRow& row : std::span(block_->aRow, block_->cRows)) mapi_.MAPIFreeBuffer(row.lpProps);
        }
        mapi_.MAPIFreeBuffer(std::exchange(block_, nullptr));
    }

private:
    const CMapiLibrary& mapi_;
    T* block_ = nullptr;
};

}  // namespace kvds
