#include "foundation/com/ComServer.h"

#include <string>

#include "foundation/com/Registry.h"

namespace kvds {
namespace {

HRESULT GetModulePath(std::wstring& path) {
    path.resize(MAX_PATH);
    for (;; path.resize(path.size() * 2)) {
        const DWORD length = GetModuleFileNameW(ThisModule(), path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return ResultFromLastError();
        if (length < path.size()) {
            path.resize(length);
            return S_OK;
        }
    }
}

const wchar_t* NameOf(ThreadingModel model) {
    switch (model) {
    case ThreadingModel::Apartment: return L"Apartment";
    case ThreadingModel::Free: return L"Free";
    default: return L"Both";
    }
}

/// Writes nothing when the text is NULL.
HRESULT SetClassesValue(const std::wstring& key, const wchar_t* name, const wchar_t* text) {
    return text ? SetRegistryText(HKEY_CLASSES_ROOT, key, name, text) : S_OK;
}

HRESULT RegisterClass(const ClassEntry& entry, const std::wstring& modulePath, const wchar_t* appId) {
    const std::wstring clsid = GuidToText(entry.clsid);
    const std::wstring description = std::wstring(entry.name) + L" Class";

    for (const wchar_t* progId : {entry.progId, entry.versionIndependentProgId}) {
        if (!progId) continue;
        const std::wstring key = progId;
        RETURN_IF_FAILED(SetClassesValue(key, nullptr, description.c_str()));
        RETURN_IF_FAILED(SetClassesValue(key + L"\\CLSID", nullptr, clsid.c_str()));
        if (progId != entry.progId) RETURN_IF_FAILED(SetClassesValue(key + L"\\CurVer", nullptr, entry.progId));
    }

    const std::wstring key = L"CLSID\\" + clsid;
    RETURN_IF_FAILED(DeleteRegistryTree(HKEY_CLASSES_ROOT, key));
    RETURN_IF_FAILED(SetClassesValue(key, nullptr, description.c_str()));
    RETURN_IF_FAILED(SetClassesValue(key, L"AppID", appId));
    RETURN_IF_FAILED(SetClassesValue(key + L"\\ProgID", nullptr, entry.progId));
    RETURN_IF_FAILED(SetClassesValue(key + L"\\VersionIndependentProgID", nullptr, entry.versionIndependentProgId));
    RETURN_IF_FAILED(SetClassesValue(key + L"\\InprocServer32", nullptr, modulePath.c_str()));
    RETURN_IF_FAILED(SetClassesValue(key + L"\\InprocServer32", L"ThreadingModel", NameOf(entry.threadingModel)));
    return SetClassesValue(key + L"\\TypeLib", nullptr, entry.typeLibrary);
}

}  // namespace

/// Lives as long as the DLL. A reference to it keeps the DLL loaded, as a reference to any other object does.
class ComServer::ClassObject final : public IClassFactory, public IKVCFFreeThreaded {
public:
    explicit ClassObject(const ClassEntry& entry) : entry_(entry) {}

    bool Serves(REFCLSID clsid) const { return clsid == entry_.clsid; }

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        RETURN_IF_FAILED(ClearOut(object));
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
        } else if (iid == IID_IKVCFFreeThreaded && entry_.threadingModel == ThreadingModel::Both) {
            // Only such a class may be created in whichever apartment calls.
            *object = static_cast<IKVCFFreeThreaded*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override {
        ModuleLock::Add();
        return InterlockedIncrement(&references_);
    }

    STDMETHODIMP_(ULONG) Release() override {
        const LONG remaining = InterlockedDecrement(&references_);
        ModuleLock::Remove();
        return remaining;
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        return entry_.create(outer, iid, object);
    }

    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? ModuleLock::Add() : ModuleLock::Remove();
        return S_OK;
    }

private:
    const ClassEntry& entry_;
    /// The first is the server's own, which locks nothing.
    LONG references_ = 1;
};

ComServer::ComServer(std::span<const ClassEntry> classes, const wchar_t* appId)
    : classes_(classes), appId_(appId), classObjects_(classes.begin(), classes.end()) {}

ComServer::~ComServer() = default;

HRESULT ComServer::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    RETURN_IF_FAILED(ClearOut(object));
    for (ClassObject& classObject : classObjects_) {
        if (classObject.Serves(clsid)) return classObject.QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ComServer::RegisterClasses() const try {
    std::wstring modulePath;
    RETURN_IF_FAILED(GetModulePath(modulePath));
    for (const ClassEntry& entry : classes_) RETURN_IF_FAILED(RegisterClass(entry, modulePath, appId_));
    return S_OK;
}
CATCH_RETURN()

HRESULT ComServer::UnregisterClasses() const try {
    for (const ClassEntry& entry : classes_) {
        for (const wchar_t* progId : {entry.progId, entry.versionIndependentProgId}) {
            if (progId) RETURN_IF_FAILED(DeleteRegistryTree(HKEY_CLASSES_ROOT, progId));
        }
        RETURN_IF_FAILED(DeleteRegistryTree(HKEY_CLASSES_ROOT, L"CLSID\\" + GuidToText(entry.clsid)));
    }
    return S_OK;
}
CATCH_RETURN()

}  // namespace kvds
