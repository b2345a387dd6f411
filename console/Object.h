#pragma once

#include <functional>
#include <string>

#include "foundation/AccessorNames.h"
#include "foundation/com/Com.h"

namespace kvds::console {

/// The URI as it is, or the full form of a path.
std::wstring ToUri(const wchar_t* argument);

/// A media object that the user has named, or the child of one.
class Object {
public:
    explicit Object(const wchar_t* argument);

    /// As the user knows it.
    const std::wstring& Name() const { return name_; }

    HRESULT Get(BSTR accessorName, REFIID iid, void** accessor) const;
    bool IsDirectory() const;

    /// Calls `visit` with each child and its display name.
    HRESULT ForEachChild(const std::function<void(const Object&, const std::wstring&)>& visit) const;

    /// Reports that the object could not be used, and returns false. Where the factory only says that no provider has
    /// answered, or the accessor answers `nothing`, the object is asked what is wrong with it; `otherwise` is the
    /// reason when that tells nothing. A server's refusal that the accessor has met is reported as it stands.
    bool Fail(HRESULT result, const wchar_t* otherwise, HRESULT nothing = E_NOTIMPL,
              IKVDSHttpResponseInfo* refusal = nullptr) const;

private:
    using Source = std::function<HRESULT(BSTR accessorName, VARIANT* accessor)>;

    Object(std::wstring name, Source source) : name_(std::move(name)), source_(std::move(source)) {}

    HRESULT GetAttributes(long& attributes) const;
    /// What is wrong with the object, and in words where the code alone does not say it.
    HRESULT FindFault(std::wstring& reason) const;

    std::wstring name_;
    Source source_;
};

}  // namespace kvds::console
