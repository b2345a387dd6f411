#pragma once

#include <array>
#include <optional>

#include "foundation/com/Result.h"
#include "sources/outlook/MapiEntryId.h"
#include "sources/outlook/MapiLibrary.h"

namespace kvds {

constexpr ULONG WithType(ULONG tag, ULONG type) {
    return PROP_TAG(type, PROP_ID(tag));
}

/// A list of property tags, laid out as an SPropTagArray.
template <ULONG Count>
class MapiTags {
public:
    template <class... Tags>
    explicit MapiTags(Tags... tags) : words_{Count, tags...} {}

    SPropTagArray* Get() { return reinterpret_cast<SPropTagArray*>(words_.data()); }

private:
    std::array<ULONG, 1 + Count> words_;
};

template <class... Tags>
MapiTags(Tags...) -> MapiTags<sizeof...(Tags)>;

inline std::span<ULONG> TagsOf(SPropTagArray* tags) {
    return {tags->aulPropTag, tags->cValues};
}

/// Nothing unless the value is a text, in Unicode or in the thread's code page.
std::optional<std::wstring> TextOf(const SPropValue& value);

/// MAPI_E_NOT_FOUND when the object lacks the property.
HRESULT GetMapiProp(IMAPIProp* object, ULONG tag, MapiBuffer<SPropValue>& value);

// These leave their result untouched when they fail.

HRESULT GetMapiLongProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, ULONG& number);
HRESULT GetMapiTimeProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, FILETIME& time);
HRESULT GetMapiBooleanProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, bool& truth);
HRESULT GetMapiEntryIdProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, CMapiEntryId& entryId);

enum class StringForm { UnicodeFirst, AsTagged };

HRESULT GetMapiStringProp(const CMapiLibrary& mapi, IMAPIProp* object, ULONG tag, std::wstring& text,
                          StringForm form = StringForm::UnicodeFirst);

/// The store that this one wraps, or else the store itself.
HRESULT GetUnwrappedStore(IMsgStore* store, IMsgStore** unwrapped);

/// Opens an entry of a store or folder for reading. An empty id opens the store's root folder.
template <class Parent, class Interface>
HRESULT OpenMapiEntry(Parent* parent, const CMapiEntryId& id, ComPtr<Interface>& object, ULONG* objectType = nullptr) {
    ULONG type = 0;
    auto** const out = reinterpret_cast<IUnknown**>(object.ReleaseAndGetAddressOf());
    RETURN_IF_FAILED(parent->OpenEntry(id.Size(), id.Get(), &__uuidof(Interface), 0, &type, out));
    if (objectType) *objectType = type;
    return S_OK;
}

}  // namespace kvds
