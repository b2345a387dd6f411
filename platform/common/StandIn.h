#pragma once

#include "foundation/com/ComServer.h"

namespace kvds {

/// What the entry points of a stand-in's DLL serve: its classes, and through the functions whatever it has besides.
struct StandIn {
    static HRESULT WINAPI NoClass(REFCLSID, REFIID, void**) { return CLASS_E_CLASSNOTAVAILABLE; }
    static HRESULT WINAPI Nothing() { return S_OK; }

    std::span<const ClassEntry> classes;
    decltype(&NoClass) getClassObject = NoClass;
    decltype(&Nothing) canUnloadNow = Nothing;
    decltype(&Nothing) registerServer = Nothing;
    decltype(&Nothing) unregisterServer = Nothing;
};

/// Each DLL defines it, in its Module.cpp.
extern constinit const StandIn ThisStandIn;

}  // namespace kvds
