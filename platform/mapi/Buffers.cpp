#include "mapi/Buffers.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/com/CritSec.h"
#include "foundation/com/Result.h"
#include "foundation/text/Text.h"
#include "mapi/Controls.h"

namespace kvds::mapi {
namespace {

CCritSec blocksLock;
/// Each block that a caller has, and with it those that hang on it.
std::map<void*, std::vector<std::unique_ptr<BYTE[]>>> blocks;

template <class T>
T* Copy(const T* items, std::size_t count, void* parent) {
    T* const copy = static_cast<T*>(Allocate(count * sizeof(T), parent));
    std::copy_n(items, count, copy);
    return copy;
}

_PV Export(const Value& value, ULONG type, void* parent) {
    switch (type) {
    case PT_LONG: return {.ul = std::get<ULONG>(value)};
    case PT_BOOLEAN: return {.b = std::get<bool>(value)};
    case PT_SYSTIME: return {.ft = std::get<FILETIME>(value)};
    case PT_BINARY: {
        const Binary& bytes = std::get<Binary>(value);
        return {.bin{static_cast<ULONG>(bytes.size()), Copy(bytes.data(), bytes.size(), parent)}};
    }
    case PT_UNICODE: {
        const std::wstring& text = std::get<std::wstring>(value);
        return {.lpszW = Copy(text.c_str(), text.size() + 1, parent)};
    }
    default: {
        const std::string text = ToNarrow(std::get<std::wstring>(value), CP_ACP);
        return {.lpszA = Copy(text.c_str(), text.size() + 1, parent)};
    }
    }
}

}  // namespace

void* Allocate(std::size_t size, void* parent) {
    auto block = std::make_unique<BYTE[]>(size);
    void* const address = block.get();
    const CCritSecLock lock(&blocksLock);
    blocks[parent ? parent : address].push_back(std::move(block));
    GetMapiControls()->buffers = blocks.size();
    return address;
}

ULONG TagOf(ULONG id, const Value& value, bool unicode) {
    const ULONG types[] = {PT_LONG, PT_BOOLEAN, PT_SYSTIME, unicode ? PT_UNICODE : PT_STRING8, PT_BINARY};
    return PROP_TAG(types[value.index()], id);
}

SPropValue* AllocateValues(const Properties& properties, std::span<const ULONG> tags, bool hasUnicode) {
    auto* const values = static_cast<SPropValue*>(Allocate(tags.size() * sizeof(SPropValue)));
    std::ranges::transform(tags, values, [&](ULONG tag) -> SPropValue {
        const auto found = properties.find(PROP_ID(tag));
        const bool unicode = hasUnicode && PROP_TYPE(tag) == PT_UNICODE;
        if (found == properties.end() || tag != TagOf(found->first, found->second, unicode)) {
            return {PROP_TAG(PT_ERROR, PROP_ID(tag)), 0, {.err = MAPI_E_NOT_FOUND}};
        }
        return {tag, 0, Export(found->second, PROP_TYPE(tag), values)};
    });
    return values;
}

}  // namespace kvds::mapi

using namespace kvds::mapi;

extern "C" SCODE WINAPI MAPIAllocateBuffer(ULONG size, void** buffer) try {
    return kvds::SetOut(buffer, Allocate(size));
}
CATCH_RETURN()

/// Freeing what was never handed out, or freeing it twice, ends the process.
extern "C" ULONG WINAPI MAPIFreeBuffer(void* buffer) {
    const kvds::CCritSecLock lock(&blocksLock);
    if (buffer && blocks.erase(buffer) == 0) std::abort();
    GetMapiControls()->buffers = blocks.size();
    return S_OK;
}
