// The entry points of PlayerStandIn.dll. Registering it displaces the real player, so only tests do that.

#include "foundation/com/ComServer.h"
#include "player/Player.h"

namespace {

const kvds::ClassEntry Classes[] = {
    {__uuidof(WindowsMediaPlayer), L"PlayerStandIn", kvds::CreateInstanceOf<kvds::player::CPlayer>},
};

kvds::ComServer server(Classes);

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return server.GetClassObject(clsid, iid, object);
}

STDAPI DllCanUnloadNow() {
    return server.CanUnloadNow();
}

STDAPI DllRegisterServer() {
    return server.RegisterClasses();
}

STDAPI DllUnregisterServer() {
    return server.UnregisterClasses();
}
