#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace kvds {

template <class Pointer, auto Free>
struct FreeWith {
    void operator()(Pointer pointer) const { Free(pointer); }
};

/// Owns a pointer or handle that the given function frees.
template <class Pointer, auto Free>
using UniqueResource = std::unique_ptr<std::remove_pointer_t<Pointer>, FreeWith<Pointer, Free>>;

using UniqueHandle = UniqueResource<HANDLE, CloseHandle>;
using UniqueFindHandle = UniqueResource<HANDLE, FindClose>;
using UniqueModule = UniqueResource<HMODULE, FreeLibrary>;
using UniqueRegistryKey = UniqueResource<HKEY, RegCloseKey>;

/// For the functions that fail with INVALID_HANDLE_VALUE, so that an empty owner always means no handle.
inline HANDLE NullIfInvalid(HANDLE handle) {
    return handle != INVALID_HANDLE_VALUE ? handle : nullptr;
}

/// Points `function` at an export of the module. False when there is none.
template <class Function>
bool BindExport(HMODULE module, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return function != nullptr;
}

}  // namespace kvds
