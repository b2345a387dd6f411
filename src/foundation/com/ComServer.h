#pragma once

#include <list>
#include <span>

#include "foundation/com/ComObject.h"

namespace kvds {

enum class ThreadingModel { Apartment, Both, Free };

using InstanceCreator = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);

/// The InstanceCreator of an ordinary class.
template <class Class>
HRESULT CreateInstanceOf(IUnknown* outer, REFIID iid, void** object) {
    RETURN_IF_FAILED(ClearOut(object));
    if (!outer) {
        ComPtr<IUnknown> instance;
        RETURN_IF_FAILED(CreateObject<Class>(instance.GetAddressOf()));
        return instance->QueryInterface(iid, object);
    }
    if constexpr (Class::IsAggregatable) {
        if (iid == IID_IUnknown) return CreateAggregatedObject<Class>(outer, reinterpret_cast<IUnknown**>(object));
    }
    return CLASS_E_NOAGGREGATION;
}

/// One creatable class of a DLL. What is NULL is not registered.
struct ClassEntry {
    const CLSID& clsid;
    const wchar_t* name;
    InstanceCreator create;
    ThreadingModel threadingModel = ThreadingModel::Both;
    const wchar_t* progId = nullptr;
    const wchar_t* versionIndependentProgId = nullptr;
    const wchar_t* typeLibrary = nullptr;
};

/// The class objects and the registry entries of a DLL's classes. The DLL has one, for as long as it is loaded.
class ComServer {
public:
    /// The table and the application id, which may be NULL, must outlive the server.
    explicit ComServer(std::span<const ClassEntry> classes, const wchar_t* appId = nullptr);
    ~ComServer();

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
    static HRESULT CanUnloadNow() { return ModuleLock::IsHeld() ? S_FALSE : S_OK; }

    HRESULT RegisterClasses() const;
    HRESULT UnregisterClasses() const;

private:
    class ClassObject;

    const std::span<const ClassEntry> classes_;
    const wchar_t* const appId_;
    std::list<ClassObject> classObjects_;
};

}  // namespace kvds
