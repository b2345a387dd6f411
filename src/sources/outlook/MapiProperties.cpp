#include "sources/outlook/MapiProperties.h"

#include "foundation/com/Bstr.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

/// Hands the property's content to `take` when it is of the type.
HRESULT ReadTyped(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, ULONG type, HRESULT otherType, auto take) {
    MapiBuffer<SPropValue> value(mapi);
    RETURN_IF_FAILED(GetMapiProp(object, tag, value));
    if (PROP_TYPE(value->ulPropTag) != type) return otherType;
    take(value->Value);
    return S_OK;
}

}  // namespace

std::optional<std::wstring> TextOf(const SPropValue& value) {
    switch (PROP_TYPE(value.ulPropTag)) {
    case PT_UNICODE: return NullToEmpty(value.Value.lpszW);
    case PT_STRING8: return ToWide(value.Value.lpszA ? value.Value.lpszA : "", CP_THREAD_ACP);
    default: return std::nullopt;
    }
}

HRESULT GetMapiProp(IMAPIProp* object, ULONG tag, MapiBuffer<SPropValue>& value) {
    ULONG count = 0;
    const HRESULT result = object->GetProps(MapiTags(tag).Get(), 0, &count, value.Put());
    if (result == S_OK && value.Get()) return S_OK;
    value.Reset();
    return FAILED(result) ? result : MAPI_E_NOT_FOUND;
}

HRESULT GetMapiLongProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, ULONG& number) {
    return ReadTyped(mapi, object, tag, PT_LONG, E_INVALIDARG, [&](const _PV& value) { number = value.ul; });
}

HRESULT GetMapiTimeProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, FILETIME& time) {
    return ReadTyped(mapi, object, tag, PT_SYSTIME, E_FAIL, [&](const _PV& value) { time = value.ft; });
}

HRESULT GetMapiBooleanProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, bool& truth) {
    return ReadTyped(mapi, object, tag, PT_BOOLEAN, E_FAIL, [&](const _PV& value) { truth = value.b != 0; });
}

HRESULT GetMapiEntryIdProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, CMapiEntryId& entryId) {
    return ReadTyped(mapi, object, tag, PT_BINARY, E_FAIL,
                     [&](const _PV& value) { entryId = CMapiEntryId(BytesOf(value.bin)); });
}

HRESULT GetMapiStringProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, std::wstring& text, StringForm form) {
    MapiBuffer<SPropValue> value(mapi);
    if (form == StringForm::AsTagged) {
        RETURN_IF_FAILED(GetMapiProp(object, tag, value));
    } else if (FAILED(GetMapiProp(object, WithType(tag, PT_UNICODE), value))) {
        RETURN_IF_FAILED(GetMapiProp(object, WithType(tag, PT_STRING8), value));
    }
    if (PROP_TYPE(value->ulPropTag) == PT_ERROR) return S_OK;

    const auto found = TextOf(*value.Get());
    if (!found) return E_FAIL;
    text = *found;
    return S_OK;
}

HRESULT GetUnwrappedStore(IMsgStore* store, IMsgStore** unwrapped) {
    RETURN_IF_FAILED(ClearOut(unwrapped));
    if (!store) return E_POINTER;
    if (const auto wrapper = TryQuery<IProxyStoreObject>(store)) {
        void* inner = nullptr;
        RETURN_IF_FAILED(wrapper->UnwrapNoRef(&inner));
        if (inner) store = static_cast<IMsgStore*>(inner);
    }
    return SetOut(unwrapped, ComPtr<IMsgStore>(store));
}

}  // namespace kvds
