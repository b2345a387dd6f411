/*
 * Implements three kinds of items, which differ in how they answer a request for an accessor. One
 * redirects the request to an entry of another directory, one asks the URI access factory, and the
 * third does the latter but supplies low-level metadata from the index store itself. The items
 * keep what they were created with in constant members, and the creating functions check the
 * pointers beforehand.
 */
#include "indexstore/directories/VirtualDirectoryItems.h"

#include "access/RequestHandler.h"
#include "foundation/text/Text.h"
#include "indexstore/tree/IndexStoreAccessors.h"

namespace kvds {
namespace {

// Clears the result first, so that it is empty even if the request is missing.
HRESULT CheckRequest(IKVDSDirectoryAccessorRequest* request, VARIANT* result) {
    RETURN_IF_FAILED(ClearOut(result));
    return request ? S_OK : E_POINTER;
}

class CVirtualDirectoryEntryItem final : public ComObject<IKVDSVirtualDirectoryItem> {
public:
    CVirtualDirectoryEntryItem(IKVDSDirectory* directory, BSTR childId) : directory_(directory), childId_(childId) {}

    STDMETHODIMP GetAccessor(IKVDSDirectoryAccessorRequest* request, BSTR accessorName, VARIANT*) override {
        // The result is not touched, because the answer comes from wherever the request is
        // redirected to.
        return request ? request->Redirect(directory_.Get(), childId_.Get(), accessorName) : E_POINTER;
    }

private:
    const ComPtr<IKVDSDirectory> directory_;
    const Bstr childId_;
};

/// Answers with what the URI access factory has for a URI. `More` continues the list.
template <class... More>
class UriItem : public ComObject<IKVDSVirtualDirectoryItem, More...> {
public:
    UriItem(IKVDSUriAccessFactory* factory, BSTR uri) : factory_(factory), uri_(uri) {}

    STDMETHODIMP GetAccessor(IKVDSDirectoryAccessorRequest* request, BSTR accessorName, VARIANT* result) override {
        RETURN_IF_FAILED(CheckRequest(request, result));
        // The answer stays in a local until the request has been marked as completed, so a failure
        // in either step leaves the caller's result empty.
        Variant answer;
        RETURN_IF_FAILED(factory_->GetAccessor(uri_.Get(), accessorName, answer.Put()));
        RETURN_IF_FAILED(request->SetStatus(RequestCompleted));
        return answer.Detach(result);
    }

private:
    const ComPtr<IKVDSUriAccessFactory> factory_;
    const Bstr uri_;
};

using CVirtualDirectoryUriItem = UriItem<>;

// Handles two accessor names itself and leaves the others to UriItem. It also implements the
// low-level metadata interface that it hands out.
class CIndexStoreItem final : public UriItem<IKVDSLowLevelGetMetaData> {
public:
    CIndexStoreItem(IKVDSUriAccessFactory* factory, BSTR uri, LONGLONG id, IKVCFIndexStore* store)
        : UriItem(factory, uri), store_(store), id_(id) {}

    STDMETHODIMP GetAccessor(IKVDSDirectoryAccessorRequest* request, BSTR accessorName, VARIANT* result) override {
        // Refused before the result is cleared, so the result keeps its old content in this case.
        if (IsEmpty(accessorName)) return E_INVALIDARG;
        RETURN_IF_FAILED(CheckRequest(request, result));
        // Left to the provider, whose accessor comes back for the low-level metadata.
        if (Accessor::GetObjectMetaData == accessorName) return S_OK;
        if (Accessor::LowLevelGetMetaData == accessorName) {
            return CompleteRequest(request, AsInterface<IKVDSLowLevelGetMetaData>(), result);
        }
        return UriItem::GetAccessor(request, accessorName, result);
    }

    // The id goes into the address as signed decimal digits, so 42 is written as 42. Building the
    // text may throw, and the catch turns that into an HRESULT, as exceptions must not cross a COM
    // call.
    STDMETHODIMP GetMetaData(long, IKVCFMetaData** metaData) override try {
        return GetStoredMetaData(store_.Get(), Bstr(Format(L"kvdsisid://%I64d", id_)).Get(), metaData);
    }
    CATCH_RETURN()

private:
    const ComPtr<IKVCFIndexStore> store_;
    const LONGLONG id_;
};

}  // namespace

HRESULT CreateVirtualDirectoryEntryItem(IKVDSDirectory* directory, BSTR childId, IKVDSVirtualDirectoryItem** item) {
    RETURN_IF_FAILED(ClearOut(item));
    // Only the directory is checked, as an empty id is valid and means the directory itself.
    return directory ? CreateObject<CVirtualDirectoryEntryItem>(item, directory, childId) : E_POINTER;
}

HRESULT CreateVirtualDirectoryUriItem(IKVDSUriAccessFactory* factory, BSTR uri, IKVDSVirtualDirectoryItem** item) {
    RETURN_IF_FAILED(ClearOut(item));
    return factory && uri ? CreateObject<CVirtualDirectoryUriItem>(item, factory, uri) : E_POINTER;
}

HRESULT CreateIndexStoreItem(IKVDSUriAccessFactory* factory, BSTR uri, LONGLONG id, IKVCFIndexStore* store,
                             IKVDSVirtualDirectoryItem** item) {
    RETURN_IF_FAILED(ClearOut(item));
    // Unlike the plain URI item, this one needs a store as well, since GetMetaData uses it
    // unchecked.
    return factory && uri && store ? CreateObject<CIndexStoreItem>(item, factory, uri, id, store) : E_POINTER;
}

}  // namespace kvds
