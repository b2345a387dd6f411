#pragma once

#include <variant>

#include "access/Accessors.h"
#include "foundation/com/AgileGITPtr.h"

namespace kvds {

struct DirectoryEntry {
    IKVDSDirectory* directory;
    BSTR childId;
};

/// The two ways to name an object: by its URI, or as an entry of a directory. It owns nothing.
using ObjectAddress = std::variant<BSTR, DirectoryEntry>;

/// The base of an accessor that serves every kind of object. It is bound to the object once, and any thread may then
/// ask it for the object's other accessors.
class CAccessorBase {
public:
    HRESULT Bind(const ObjectAddress& address);

    bool IsBoundToUri() const { return factory_.Get() != nullptr; }
    /// Each is empty under the other kind of binding.
    const Bstr& GetUri() const { return uri_; }
    const Bstr& GetChildId() const { return childId_; }

    HRESULT GetAccessor(BSTR name, VARIANT* accessor) const;
    HRESULT GetAccessorAs(BSTR name, REFIID iid, void** accessor) const;

private:
    /// Held, so that the providers are not loaded anew for each request once the client has let go of the factory.
    ComPtr<IKVDSUriAccessFactory> factory_;
    Bstr uri_;
    CAgileGITPtr<IKVDSDirectory> directory_;
    Bstr childId_;
};

}  // namespace kvds
