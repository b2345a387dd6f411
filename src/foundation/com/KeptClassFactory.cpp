#include "foundation/com/KeptClassFactory.h"

#include <KVCFBase.h>

namespace kvds {

KeptClassFactory::~KeptClassFactory() {
    if (IClassFactory* const factory = kept_) {
        factory->LockServer(FALSE);
        factory->Release();
    }
}

HRESULT KeptClassFactory::CreateInstance(REFIID iid, void** object) const {
    RETURN_IF_FAILED(ClearOut(object));
    if (IClassFactory* const factory = kept_) return factory->CreateInstance(nullptr, iid, object);

    ComPtr<IClassFactory> factory;
    RETURN_IF_FAILED(CoGetClassObject(clsid_, CLSCTX_ALL, nullptr, IID_PPV_ARGS(&factory)));
    IClassFactory* none = nullptr;
    if (TryQuery<IKVCFFreeThreaded>(factory.Get()) && kept_.compare_exchange_strong(none, factory.Get())) {
        factory->AddRef();
        factory->LockServer(TRUE);
    }
    return factory->CreateInstance(nullptr, iid, object);
}

}  // namespace kvds
