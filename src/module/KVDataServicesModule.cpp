/*
 * Registers and unregisters the DLL in two places: the Windows registry, for its AppID, classes
 * and proxies, and the framework's provider registry. Both methods leave the providers to the end,
 * inside a COM apartment that they enter themselves. The class table reaches the ComServer base
 * through the constructor.
 */
#include "module/KVDataServicesModule.h"

#include "foundation/com/ProxyEntryPoints.h"
#include "foundation/com/Registry.h"
#include "foundation/com/Thread.h"
#include "module/ClassTable.h"
#include "module/ProviderTable.h"

namespace kvds {
namespace {

constexpr wchar_t AppId[] = L"{5B6B7FA0-1598-46B0-A586-96DA77C19844}";
constexpr wchar_t AppIdKey[] = L"AppID\\{5B6B7FA0-1598-46B0-A586-96DA77C19844}";
constexpr wchar_t AppFileKey[] = L"AppID\\KVDataServices.DLL";

}  // namespace

CKVDataServicesModule::CKVDataServicesModule() : ComServer(GetClassTable(), AppId) {}

HRESULT CKVDataServicesModule::Register() const try {
    RETURN_IF_FAILED(SetRegistryText(HKEY_CLASSES_ROOT, AppIdKey, nullptr, L"KVDataServices"));
    RETURN_IF_FAILED(SetRegistryText(HKEY_CLASSES_ROOT, AppFileKey, L"AppID", AppId));
    RETURN_IF_FAILED(RegisterClasses());
    RETURN_IF_FAILED(PrxDllRegisterServer());

    const ApartmentScope apartment(COINIT_MULTITHREADED);  // Not every installer has entered one.
    // The provider registry is a COM object; ForEachProvider releases it before `apartment` ends.
    return RegisterProviders();
}
// Turns an exception into an HRESULT, since none may cross the exported functions that call this.
CATCH_RETURN()

HRESULT CKVDataServicesModule::Unregister() const try {
    RETURN_IF_FAILED(UnregisterClasses());
    RETURN_IF_FAILED(DeleteRegistryTree(HKEY_CLASSES_ROOT, AppIdKey));
    RETURN_IF_FAILED(DeleteRegistryTree(HKEY_CLASSES_ROOT, AppFileKey));
    // The system fails to remove proxy entries that are missing.
    RETURN_IF_FAILED(PrxDllRegisterServer());
    RETURN_IF_FAILED(PrxDllUnregisterServer());

    const ApartmentScope apartment(COINIT_MULTITHREADED);
    return UnregisterProviders();
}
CATCH_RETURN()

}  // namespace kvds
