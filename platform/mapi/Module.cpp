// The COM entry points of MapiStandIn.dll. Registering it displaces Outlook and its MAPI library, so only tests do
// that.

#include "foundation/com/ComServer.h"
#include "foundation/com/Registry.h"
#include "mapi/Outlook.h"

namespace {

constexpr CLSID OutlookApplication{0x0006F03A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr wchar_t MailClientKey[] = LR"(SOFTWARE\Clients\Mail\Microsoft Outlook)";

const kvds::ClassEntry Classes[] = {
    {OutlookApplication, L"OutlookStandIn", kvds::mapi::CreateOutlookApplication, kvds::ThreadingModel::Both,
     L"Outlook.Application"},
};

kvds::ComServer server(Classes);

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return server.GetClassObject(clsid, iid, object);
}

STDAPI DllCanUnloadNow() {
    return server.CanUnloadNow();
}

STDAPI DllRegisterServer() try {
    wchar_t path[MAX_PATH]{};
    if (!GetModuleFileNameW(kvds::ThisModule(), path, MAX_PATH - 1)) return kvds::ResultFromLastError();
    RETURN_IF_FAILED(kvds::SetRegistryText(HKEY_LOCAL_MACHINE, MailClientKey, L"DLLPathEx", path));
    return server.RegisterClasses();
}
CATCH_RETURN()

STDAPI DllUnregisterServer() try {
    RETURN_IF_FAILED(kvds::DeleteRegistryTree(HKEY_LOCAL_MACHINE, MailClientKey));
    return server.UnregisterClasses();
}
CATCH_RETURN()
