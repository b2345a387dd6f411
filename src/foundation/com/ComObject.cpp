#include "foundation/com/ComObject.h"

#include <climits>
#include <cstring>

namespace kvds {

ComObjectCore::~ComObjectCore() {
    if (marshaler_) marshaler_->Release();
}

void ComObjectCore::Destroy() {
    // A destructor may hand the object to others; their AddRef and Release must not delete it a second time.
    references_ = LONG_MAX / 2;
    delete this;
}

HRESULT ComObjectCore::QueryMarshaler(IUnknown* identity, void** object) {
    auto** const slot = reinterpret_cast<void**>(&marshaler_);
    if (!InterlockedCompareExchangePointer(slot, nullptr, nullptr)) {
        IUnknown* created = nullptr;
        RETURN_IF_FAILED(CoCreateFreeThreadedMarshaler(outer_ ? outer_ : identity, &created));
        if (InterlockedCompareExchangePointer(slot, created, nullptr)) created->Release();
    }
    return marshaler_->QueryInterface(IID_IMarshal, object);
}

HRESULT ComObjectCore::OwnQuery(REFIID iid, void** object) {
    RETURN_IF_FAILED(ClearOut(object));
    // The marshaling engine passes ids that lie in a proxy's format string, where they are not aligned.
    IID aligned;
    std::memcpy(&aligned, &iid, sizeof aligned);
    return QueryListedInterface(aligned, object);
}

ULONG ComObjectCore::OwnRelease() {
    const LONG remaining = InterlockedDecrement(&references_);
    if (remaining == 0) Destroy();
    return remaining;
}

STDMETHODIMP ComObjectCore::InnerUnknown::QueryInterface(REFIID iid, void** object) {
    if (!object || iid != IID_IUnknown) return owner_.OwnQuery(iid, object);
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

}  // namespace kvds
