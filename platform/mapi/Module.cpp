// What MapiStandIn.dll registers. That displaces Outlook and its MAPI library, so only tests do it.

#include "common/StandIn.h"
#include "foundation/com/Registry.h"
#include "mapi/Outlook.h"

namespace {

constexpr CLSID OutlookApplication{0x0006F03A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr wchar_t MailClientKey[] = LR"(SOFTWARE\Clients\Mail\Microsoft Outlook)";

const kvds::ClassEntry Classes[] = {
    {OutlookApplication, L"OutlookStandIn", kvds::mapi::CreateOutlookApplication, kvds::ThreadingModel::Both,
     L"Outlook.Application"},
};

HRESULT WINAPI RegisterMailClient() try {
    wchar_t path[MAX_PATH]{};
    if (!GetModuleFileNameW(kvds::ThisModule(), path, MAX_PATH - 1)) return kvds::ResultFromLastError();
    return kvds::SetRegistryText(HKEY_LOCAL_MACHINE, MailClientKey, L"DLLPathEx", path);
}
CATCH_RETURN()

HRESULT WINAPI UnregisterMailClient() try { return kvds::DeleteRegistryTree(HKEY_LOCAL_MACHINE, MailClientKey); }
CATCH_RETURN()

}  // namespace

constinit const kvds::StandIn kvds::ThisStandIn{
    .classes = Classes,
    .registerServer = RegisterMailClient,
    .unregisterServer = UnregisterMailClient,
};
