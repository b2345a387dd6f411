#pragma once

#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

/// Leaves the function with the HRESULT when it is a failure.
#define RETURN_IF_FAILED(...)                                                       \
    do {                                                                            \
        if (const HRESULT failure = (__VA_ARGS__); FAILED(failure)) return failure; \
    } while (false)

/// Ends the function-try-block of a COM method, so that no exception leaves the DLL.
#define CATCH_RETURN()                              \
    catch (...) {                                   \
        return ::kvds::ResultFromCaughtException(); \
    }

namespace kvds {

/// Mind three ways in which MinGW's differs from the platform's: Attach adds a reference, move assignment leaves the
/// source as it was, and == between two of them only compares whether they are empty.
using Microsoft::WRL::ComPtr;

/// The HRESULT that stands for the exception being handled.
HRESULT ResultFromCaughtException() noexcept;

/// The thread's last Win32 error; a failure even when the call that failed did not set one.
inline HRESULT ResultFromLastError() {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

/// Empties the out-parameters that are there. E_POINTER when one is missing.
template <class... T>
HRESULT ClearOut(T*... outs) {
    ((outs ? void(*outs = T{}) : void()), ...);
    return (outs && ...) ? S_OK : E_POINTER;
}

/// The whole body of a plain getter.
template <class T, class Value>
HRESULT SetOut(T* out, const Value& value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

/// Hands out a reference of the caller's own, or NULL for no object.
template <class Interface, class Object>
HRESULT SetOut(Interface** out, const ComPtr<Object>& object) {
    if (!out) return E_POINTER;
    *out = object.Get();
    if (*out) (*out)->AddRef();
    return S_OK;
}

constexpr VARIANT_BOOL ToVariantBool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

/// The object's interface, or NULL when there is no object or it has no such interface.
template <class Interface>
ComPtr<Interface> TryQuery(IUnknown* object) {
    ComPtr<Interface> answer;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&answer)))) return nullptr;
    return answer;
}

/// Compares identities, not pointers. Two NULLs are the same.
inline bool IsSameComObject(IUnknown* first, IUnknown* second) {
    return first == second || TryQuery<IUnknown>(first).Get() == TryQuery<IUnknown>(second).Get();
}

/// Creates a registered class, wherever it is served.
inline HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** object) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object);
}

}  // namespace kvds
