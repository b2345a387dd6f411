#pragma once

#include <KVCFBase.h>

#include "foundation/com/Result.h"

namespace kvds {

/// The part of CAgileGITPtr that does not depend on the interface.
class CAgileGITPtrBase {
public:
    CAgileGITPtrBase() = default;
    CAgileGITPtrBase(const CAgileGITPtrBase&) = delete;
    CAgileGITPtrBase& operator=(const CAgileGITPtrBase&) = delete;
    ~CAgileGITPtrBase() { Revoke(); }

    HRESULT Revoke();
    bool IsEmpty() const { return !direct_ && cookie_ == 0; }

protected:
    HRESULT Attach(IUnknown* object, REFIID iid);
    HRESULT CopyTo(REFIID iid, void** out) const;

private:
    ComPtr<IUnknown> direct_;
    DWORD cookie_ = 0;
};

/// Keeps an interface so that any apartment can use it: directly when the object answers IKVCFFreeThreaded, else
/// through the Global Interface Table.
///
/// Any number of threads may call CopyTo at once; Attach and Revoke need the holder to themselves.
template <class Interface>
class CAgileGITPtr : public CAgileGITPtrBase {
public:
    /// A failure to register the object, or NULL, leaves the holder empty.
    HRESULT Attach(Interface* object) { return CAgileGITPtrBase::Attach(object, __uuidof(Interface)); }

    /// Attaches a new object of the registered class.
    HRESULT CreateInstance(REFCLSID clsid) {
        ComPtr<Interface> object;
        RETURN_IF_FAILED(kvds::CreateInstance(clsid, IID_PPV_ARGS(&object)));
        return Attach(object.Get());
    }

    /// A pointer for the calling apartment, not to be kept beyond the current call. An empty holder fails.
    HRESULT CopyTo(Interface** out) const {
        return CAgileGITPtrBase::CopyTo(__uuidof(Interface), reinterpret_cast<void**>(out));
    }
};

}  // namespace kvds
