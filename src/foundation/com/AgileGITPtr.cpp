/*
 * Keeps a COM object in one of two ways, as a direct pointer or as a cookie of the Global
 * Interface Table. Attach drops the old object before it stores the new one, and CopyTo serves
 * whichever way is in use.
 */
#include "foundation/com/AgileGITPtr.h"

#include <utility>

#include "foundation/com/Module.h"

namespace kvds {

HRESULT CAgileGITPtrBase::Attach(IUnknown* object, REFIID iid) {
    const ComPtr<IUnknown> incoming(object);  // The holder may have the only other reference.
    RETURN_IF_FAILED(Revoke());
    if (!object) return E_INVALIDARG;
    if (TryQuery<IKVCFFreeThreaded>(object)) {
        direct_ = incoming;
        return S_OK;
    }

    ComPtr<IGlobalInterfaceTable> table;
    RETURN_IF_FAILED(GetGlobalInterfaceTable(&table));
    DWORD cookie = 0;
    RETURN_IF_FAILED(table->RegisterInterfaceInGlobal(object, iid, &cookie));
    cookie_ = cookie;
    return S_OK;
}

HRESULT CAgileGITPtrBase::CopyTo(REFIID iid, void** out) const {
    RETURN_IF_FAILED(ClearOut(out));
    // The stored pointer is the very interface given to Attach, merely typed as IUnknown, so it
    // goes out without a query and iid plays no part.
    if (direct_) return SetOut(reinterpret_cast<IUnknown**>(out), direct_);

    ComPtr<IGlobalInterfaceTable> table;
    RETURN_IF_FAILED(GetGlobalInterfaceTable(&table));
    return table->GetInterfaceFromGlobal(cookie_, iid, out);
}

HRESULT CAgileGITPtrBase::Revoke() {
    direct_.Reset();
    if (cookie_ == 0) return S_OK;

    ComPtr<IGlobalInterfaceTable> table;
    RETURN_IF_FAILED(GetGlobalInterfaceTable(&table));
    // This fails once the object's apartment has ended, which has released the object already.
    table->RevokeInterfaceFromGlobal(std::exchange(cookie_, 0));
    return S_OK;
}

}  // namespace kvds
