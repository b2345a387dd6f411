// What the DLL exports. Loading it starts no thread, calls no COM function and reads no registry value.

#include "foundation/com/ProxyEntryPoints.h"
#include "module/KVDataServicesModule.h"

namespace {

kvds::CKVDataServicesModule dataServices;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved) {
    return PrxDllMain(module, reason, reserved);
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    return PrxDllGetClassObject(clsid, iid, object) == S_OK ? S_OK : dataServices.GetClassObject(clsid, iid, object);
}

STDAPI DllCanUnloadNow() {
    return PrxDllCanUnloadNow() == S_OK ? dataServices.CanUnloadNow() : S_FALSE;
}

STDAPI DllRegisterServer() {
    return dataServices.Register();
}

STDAPI DllUnregisterServer() {
    return dataServices.Unregister();
}
