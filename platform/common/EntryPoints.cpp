// What each stand-in that is a COM server exports.

#include "common/StandIn.h"

using kvds::ThisStandIn;

namespace {

// ThisStandIn is constinit, so it is set before any dynamic initialisation, whatever the order of
// the source files.
kvds::ComServer server(ThisStandIn.classes);

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    const HRESULT result = server.GetClassObject(clsid, iid, object);
    // Just an unknown class is passed on; another failure of the server stands.
    return result == CLASS_E_CLASSNOTAVAILABLE ? ThisStandIn.getClassObject(clsid, iid, object) : result;
}

STDAPI DllCanUnloadNow() {
    // Both parts must be idle before the DLL may go.
    return ThisStandIn.canUnloadNow() == S_OK ? server.CanUnloadNow() : S_FALSE;
}

STDAPI DllRegisterServer() {
    RETURN_IF_FAILED(server.RegisterClasses());
    return ThisStandIn.registerServer();
}

STDAPI DllUnregisterServer() {
    RETURN_IF_FAILED(server.UnregisterClasses());
    return ThisStandIn.unregisterServer();
}
