#pragma once

#include "foundation/com/Result.h"

namespace kvds {

/// Owns a VARIANT.
class Variant : public VARIANT {
public:
    Variant() { VariantInit(this); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(this); }

    /// Clears the value and returns where an out-parameter puts the next one.
    VARIANT* Put() {
        VariantClear(this);
        return this;
    }

    /// Hands the value to an out-parameter, whose earlier content is not looked at.
    HRESULT Detach(VARIANT* out) {
        if (!out) return E_POINTER;
        *out = *this;
        VariantInit(this);
        return S_OK;
    }
};

/// Hands the object out as VT_UNKNOWN. The out-parameter's earlier content is not looked at.
inline HRESULT CopyToVariant(VARIANT* out, IUnknown* object) {
    if (!out) return E_POINTER;
    V_VT(out) = VT_UNKNOWN;
    V_UNKNOWN(out) = object;
    if (object) object->AddRef();
    return S_OK;
}

/// Asks the object in the VARIANT for an interface. E_FAIL when the VARIANT holds no object.
inline HRESULT QueryInterfaceFromVariant(const VARIANT& variant, REFIID iid, void** object) {
    RETURN_IF_FAILED(ClearOut(object));
    const bool holdsObject = (V_VT(&variant) == VT_UNKNOWN || V_VT(&variant) == VT_DISPATCH) && V_UNKNOWN(&variant);
    return holdsObject ? V_UNKNOWN(&variant)->QueryInterface(iid, object) : E_FAIL;
}

}  // namespace kvds
