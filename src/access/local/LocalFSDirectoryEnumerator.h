#pragma once

#include <string>

#include "access/local/FindFile.h"
#include "foundation/com/Com.h"

namespace kvds {

/// Walks the entries of a local folder, once. Its two interfaces share one position.
class CLocalFSDirectoryEnumerator final
    : public ComObject<IKVDSDirectoryEnumerator, IKVCFStringEnumerator, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(const std::wstring& folder);

    STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) override;
    STDMETHODIMP GetCurrent(BSTR* text) override { return GetCurrentChildId(text); }
    STDMETHODIMP GetCurrentChildId(BSTR* childId) override;
    /// Basic information comes from the search itself, and every other accessor from the URI providers.
    STDMETHODIMP GetCurrentAccessor(BSTR accessorName, VARIANT* accessor) override;

private:
    HRESULT Open();
    HRESULT CopyCurrent(WIN32_FIND_DATAW& entry);

    std::wstring folder_;
    ComPtr<IKVDSUriAccessFactory> factory_;
    CCritSec lock_;
    CFindFile search_;
};

/// The folder is a full path.
template <class Interface>
HRESULT CreateLocalFSDirectoryEnumerator(const std::wstring& folder, Interface** enumerator) {
    return CreateObject<CLocalFSDirectoryEnumerator>(enumerator, folder);
}

/// Whether the path names a folder shows only when an enumerator is asked for.
HRESULT CreateLocalFSGetDirectoryEnumerator(const wchar_t* path, IUnknown** accessor);

}  // namespace kvds
