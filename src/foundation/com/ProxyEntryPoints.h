#pragma once

#include <objbase.h>

// The entry points of the generated proxies and stubs that are merged into a DLL; its own pass the calls on.
extern "C" {
BOOL WINAPI PrxDllMain(HINSTANCE module, DWORD reason, void* reserved);
HRESULT WINAPI PrxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT WINAPI PrxDllCanUnloadNow();
HRESULT WINAPI PrxDllRegisterServer();
HRESULT WINAPI PrxDllUnregisterServer();
}
