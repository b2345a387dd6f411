#include "indexstore/tree/IndexStoreDirectory.h"

#include "access/DirectoryObject.h"
#include "access/accessors/SourceInfo.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "foundation/uri/UrlEscaping.h"
#include "indexstore/SnapshotEnumerator.h"
#include "indexstore/tree/IndexStoreAccessors.h"

namespace kvds {
namespace {

class CIndexStoreChildEnumerator final : public CSnapshotEnumerator {
public:
    explicit CIndexStoreChildEnumerator(CCoTaskMemStringArray& names) { names.Detach(&names_); }

private:
    ULONG GetCount() const override { return names_.count; }
    const wchar_t* GetAt(ULONG index) const override { return names_.GetAt(index); }

    CCoTaskMemStringArray names_;
};

/// Takes the names over.
HRESULT CreateIndexStoreChildEnumerator(CCoTaskMemStringArray& names, IKVCFStringEnumerator** enumerator) {
    return CreateObject<CIndexStoreChildEnumerator>(enumerator, names);
}

class CIndexStoreDirectory final : public DirectoryObject<IKVCFFreeThreaded> {
public:
    HRESULT Initialize(CIndexStoreClient* store, const wchar_t* uri) {
        if (!store || !uri) return E_POINTER;
        RETURN_IF_FAILED(HoldAccessorFactory());
        store_ = store;
        uri_ = Bstr(uri);
        bool isDirectory = false;
        if (!LoadEntryInfo(isDirectory)) return KVDS_E_ENTRY_UNREADABLE;
        return isDirectory ? S_OK : HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }

    STDMETHODIMP GetChildEnumerator(long, IKVCFStringEnumerator** childIds) override {
        RETURN_IF_FAILED(ClearOut(childIds));
        CCoTaskMemStringArray names;
        RETURN_IF_FAILED(store_->GetChildNames(uri_.Get(), StringArrayReadable, &names));
        return CreateIndexStoreChildEnumerator(names, childIds);
    }

    STDMETHODIMP GetChildDisplayName(BSTR childId, long, BSTR* displayName) override {
        RETURN_IF_FAILED(ClearOut(displayName));
        return childId ? CopyToBstr(displayName, childId) : E_POINTER;
    }

    STDMETHODIMP HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                               BSTR accessorName, VARIANT* result) override {
        return directory == this ? DirectoryObject::HandleRequest(request, this, childId, accessorName, result)
                                 : E_FAIL;
    }

private:
    bool LoadEntryInfo(bool& isDirectory) const {
        ComPtr<IKVCFPropertyContainer> container;
        if (FAILED(store_->GetObject(uri_.Get(), nullptr, &container, nullptr))) return false;
        const CPropertyHelper entry(container.Get());
        isDirectory = entry.GetBoolean(Key::IsDirectory);
        return entry.Has(Key::FileName) && entry.Has(Key::IsDirectory);
    }

    std::wstring MakeChildUri(const wchar_t* name) const {
        std::wstring uri = uri_.ToString();
        if (IsEmpty(name)) return uri;
        if (!uri.empty() && !uri.ends_with(L'/')) uri += L'/';
        return uri + EscapeUrlComponent(name);
    }

    HRESULT CreateAccessor(IKVDSDirectory*, BSTR childId, BSTR name, IUnknown** accessor) override {
        CIndexStoreClient* const store = store_.Get();
        const std::wstring childUri = MakeChildUri(childId);
        const wchar_t* const uri = childUri.c_str();
        if (Accessor::SourceInfo == name) return CreateSourceInfo(uri, accessor);
        if (Accessor::BasicInfo == name) return CreateIndexStoreBasicInfo(store, uri, accessor);
        if (IsEmpty(childId)) {
            if (Accessor::SubscribeEvents == name) return CreateIndexStoreSubscribeEvents(store, uri, accessor);
        } else {
            if (Accessor::Directory == name) return CreateIndexStoreDirectory(store, uri, accessor);
            if (Accessor::LowLevelGetMetaData == name) return CreateIndexStoreLowLevelGetMetaData(store, uri, accessor);
        }
        return S_OK;
    }

    ComPtr<CIndexStoreClient> store_;
    Bstr uri_;
};

}  // namespace

HRESULT CreateIndexStoreDirectory(CIndexStoreClient* store, const wchar_t* uri, IUnknown** directory) {
    return CreateObject<CIndexStoreDirectory>(directory, store, uri);
}

}  // namespace kvds
