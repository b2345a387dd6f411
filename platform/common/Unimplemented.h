#pragma once

#include "foundation/com/Com.h"

/// Fills the slot of a method that a stand-in has no use for.
#define UNIMPLEMENTED(method, ...)              \
    STDMETHODIMP method(__VA_ARGS__) override { \
        return E_NOTIMPL;                       \
    }

namespace kvds {

/// An object with a dual interface and no type information, which answers through its vtable unless it says otherwise.
template <class... List>
class DualObject : public ComObject<List..., IDispatch> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return SetOut(count, 0); }
    UNIMPLEMENTED(GetTypeInfo, UINT, LCID, ITypeInfo**)
    UNIMPLEMENTED(GetIDsOfNames, REFIID, LPOLESTR*, UINT, LCID, DISPID*)
    UNIMPLEMENTED(Invoke, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
};

}  // namespace kvds
