#pragma once

#include <objbase.h>

namespace kvds {

/// Keeps the DLL that it is linked into loaded for as long as it lives. Every COM object is one.
class ModuleLock {
public:
    ModuleLock() { Add(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
    ~ModuleLock() { Remove(); }

    static void Add() { InterlockedIncrement(&count_); }
    static void Remove() { InterlockedDecrement(&count_); }
    static bool IsHeld() { return InterlockedCompareExchange(&count_, 0, 0) > 0; }

private:
    static inline LONG count_ = 0;
};

/// The DLL or program that this code is linked into.
HMODULE ThisModule();

/// The process's table, which is created on first use and then kept.
HRESULT GetGlobalInterfaceTable(IGlobalInterfaceTable** table);

}  // namespace kvds
