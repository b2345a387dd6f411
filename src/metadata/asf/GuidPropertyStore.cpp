#include "metadata/asf/GuidPropertyStore.h"

#include <cstring>

#include "foundation/com/Bstr.h"

namespace kvds {
namespace {

struct ToText {
    std::wstring operator()(std::integral auto number) const { return std::to_wstring(number); }
    std::wstring operator()(const GUID& guid) const { return GuidToWideString(guid); }
    std::wstring operator()(const CWideString& text) const { return text; }
};

}  // namespace

bool IsGuidLess(const GUID& first, const GUID& second) {
    return std::memcmp(&first, &second, sizeof(GUID)) < 0;
}

template <class Type>
HRESULT CGuidPropertyStore::Get(REFGUID key, Type* value) const {
    if (!value) return E_POINTER;
    const auto entry = values_.find(key);
    const Type* const held = entry != values_.end() ? std::get_if<Type>(&entry->second) : nullptr;
    return held ? SetOut(value, *held) : E_FAIL;
}

bool CGuidPropertyStore::SetString(REFGUID key, const wchar_t* text) {
    return Set(key, CWideString(NullToEmpty(text)));
}

HRESULT CGuidPropertyStore::GetAsText(REFGUID key, CWideStringSink* sink) const {
    if (!sink) return E_POINTER;
    const auto entry = values_.find(key);
    if (entry == values_.end()) return E_FAIL;
    sink->SetText(std::visit(ToText(), entry->second));
    return S_OK;
}

HRESULT CGuidPropertyStore::GetGuid(REFGUID key, GUID* value) const {
    return Get(key, value);
}

HRESULT CGuidPropertyStore::GetInt64(REFGUID key, std::int64_t* value) const {
    return Get(key, value);
}

HRESULT CGuidPropertyStore::GetLong(REFGUID key, long* value) const {
    return Get(key, value);
}

}  // namespace kvds
