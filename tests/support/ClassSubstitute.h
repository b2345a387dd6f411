/*
 * Registers a class object with COM for as long as a guard object lives. Each creation answers
 * with another reference to the one held object, not with a new instance, so state in that object
 * carries over from one creation to the next.
 */
#pragma once

#include "foundation/com/ComException.h"
#include "foundation/com/ComObject.h"

namespace kvds::test {

/// While it lives, creating the class in this apartment yields the given object, or fails when that is NULL.
class ClassSubstitute {
public:
    ClassSubstitute(REFCLSID clsid, IUnknown* object) {
        ThrowIfFailed(CoRegisterClassObject(clsid, Make<Factory>(object).Get(), CLSCTX_INPROC_SERVER,
                                            REGCLS_MULTIPLEUSE, &cookie_));
    }
    ClassSubstitute(const ClassSubstitute&) = delete;
    ClassSubstitute& operator=(const ClassSubstitute&) = delete;
    // COM wants the revocation in the apartment that registered, so destroy this on the
    // constructing thread's apartment.
    ~ClassSubstitute() { CoRevokeClassObject(cookie_); }

private:
    class Factory final : public ComObject<IClassFactory> {
    public:
        explicit Factory(IUnknown* object) : object_(object) {}

        STDMETHODIMP CreateInstance(IUnknown*, REFIID iid, void** object) override {
            RETURN_IF_FAILED(ClearOut(object));
            return object_ ? object_->QueryInterface(iid, object) : REGDB_E_CLASSNOTREG;
        }
        STDMETHODIMP LockServer(BOOL) override { return S_OK; }

    private:
        const ComPtr<IUnknown> object_;
    };

    DWORD cookie_ = 0;
};

}  // namespace kvds::test
