#pragma once

#include <string>
#include <vector>

#include "access/DirectoryObject.h"

namespace kvds {

/// The answer for a child that a directory does not have, or that is no directory itself.
inline constexpr HRESULT PathNotFound = __HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);

/// The URI that leads back to the child, whatever its id holds. An empty id gives the parent's own.
std::wstring MakeChildUri(const std::wstring& parentUri, const std::wstring& childId);

/// The frame of every directory of Outlook and of the media player's library. A derived class lists its children and
/// serves their accessors; it changes no state after Initialize. Make one with CreateSourceDirectory.
class CSourceDirectory : public DirectoryObject<> {
public:
    virtual HRESULT Initialize() { return HoldAccessorFactory(); }

    STDMETHODIMP GetChildEnumerator(long flags, IKVCFStringEnumerator** childIds) final;
    STDMETHODIMP GetChildDisplayName(BSTR childId, long flags, BSTR* displayName) final;
    STDMETHODIMP HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                               BSTR accessorName, VARIANT* result) final;

protected:
    explicit CSourceDirectory(std::wstring uri) : uri_(std::move(uri)) {}

    // What these three throw is caught. An empty child id is the directory itself.

    virtual HRESULT ListChildren(std::vector<std::wstring>& childIds) const = 0;
    virtual HRESULT NameChild(const std::wstring& childId, BSTR* name) const { return CopyToBstr(name, childId); }
    /// Success without an accessor passes the request on.
    virtual HRESULT Serve(const std::wstring& childId, BSTR accessorName, IUnknown** accessor) = 0;

    const std::wstring& Uri() const { return uri_; }
    std::wstring UriOf(const std::wstring& childId) const { return MakeChildUri(uri_, childId); }
    HRESULT ServeItself(IUnknown** accessor) { return QueryInterface(IID_PPV_ARGS(accessor)); }

private:
    HRESULT CreateAccessor(IKVDSDirectory*, BSTR childId, BSTR accessorName, IUnknown** accessor) final {
        return Serve(NullToEmpty(childId), accessorName, accessor);
    }

    const std::wstring uri_;
};

template <class Directory, class Interface, class... Arguments>
HRESULT CreateSourceDirectory(Interface** out, Arguments&&... arguments) {
    RETURN_IF_FAILED(ClearOut(out));
    const ComPtr<CSourceDirectory> directory = Make<Directory>(std::forward<Arguments>(arguments)...);
    RETURN_IF_FAILED(directory->Initialize());
    return directory->QueryInterface(IID_PPV_ARGS(out));
}

}  // namespace kvds
