#include "foundation/com/TaskMemory.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace kvds {

wchar_t* CoTaskMemStrDup(const wchar_t* text) {
    if (!text) return nullptr;
    const std::size_t count = std::wcslen(text) + 1;
    auto* const copy = static_cast<wchar_t*>(CoTaskMemAlloc(count * sizeof(wchar_t)));
    if (copy) std::copy_n(text, count, copy);
    return copy;
}

bool CCoTaskMemBlob::Allocate(ULONG byteCount) {
    Free();
    data = static_cast<BYTE*>(CoTaskMemAlloc(byteCount));
    if (data) size = byteCount;
    return data != nullptr;
}

bool CCoTaskMemBlob::Assign(std::span<const std::uint8_t> bytes) {
    if (!std::in_range<ULONG>(bytes.size()) || !Allocate(static_cast<ULONG>(bytes.size()))) return false;
    std::ranges::copy(bytes, data);
    return true;
}

HRESULT CCoTaskMemBlob::Attach(BYTE* block, ULONG byteCount) {
    Free();
    data = block;
    size = byteCount;
    if (!data || size == 0) Free();
    return S_OK;
}

void CCoTaskMemBlob::Detach(KVCFBlob* out) {
    *out = std::exchange<KVCFBlob>(*this, {});
}

void CCoTaskMemBlob::Free() {
    CoTaskMemFree(std::exchange<KVCFBlob>(*this, {}).data);
}

const wchar_t* CCoTaskMemStringArray::GetAt(ULONG index) const {
    return index < count && (flags & StringArrayReadable) ? strings[index] : nullptr;
}

void CCoTaskMemStringArray::Detach(KVCFStringArray* out) {
    *out = std::exchange<KVCFStringArray>(*this, {});
}

void CCoTaskMemStringArray::Free() {
    const KVCFStringArray old = std::exchange<KVCFStringArray>(*this, {});
    if (old.strings) std::for_each_n(old.strings, old.count, CoTaskMemFree);
    CoTaskMemFree(old.strings);
}

}  // namespace kvds
