#include "sources/SourceDirectory.h"

#include "foundation/properties/KeyLists.h"
#include "foundation/uri/UrlEscaping.h"

namespace kvds {
namespace {

std::wstring EnsureTrailingSlash(const std::wstring& uri) {
    return uri.ends_with(L'/') ? uri : uri + L'/';
}

std::wstring ToSegment(const std::wstring& childId) {
    // Parsing would take these for steps along the path.
    if (childId == L".") return L"%2E";
    if (childId == L"..") return L"%2E%2E";
    // Walking a path drops a slash from the end of each element after unescaping it, so give it one to drop.
    return EscapeUrlComponent(childId.c_str()) + (childId.ends_with(L'/') ? L"/" : L"");
}

}  // namespace

std::wstring MakeChildUri(const std::wstring& parentUri, const std::wstring& childId) {
    if (childId.empty()) return parentUri;
    return EnsureTrailingSlash(parentUri) + ToSegment(childId);
}

STDMETHODIMP CSourceDirectory::GetChildEnumerator(long /*flags*/, IKVCFStringEnumerator** childIds) try {
    RETURN_IF_FAILED(ClearOut(childIds));
    std::vector<std::wstring> ids;
    RETURN_IF_FAILED(ListChildren(ids));
    return CreateStringEnumerator(ids, childIds);
}
CATCH_RETURN()

STDMETHODIMP CSourceDirectory::GetChildDisplayName(BSTR childId, long /*flags*/, BSTR* displayName) try {
    RETURN_IF_FAILED(ClearOut(displayName));
    return NameChild(NullToEmpty(childId), displayName);
}
CATCH_RETURN()

STDMETHODIMP CSourceDirectory::HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory,
                                             BSTR childId, BSTR accessorName, VARIANT* result) {
    ClearOut(result);
    if (!IsSameComObject(directory, AsInterface())) return E_FAIL;
    return DirectoryObject::HandleRequest(request, directory, childId, accessorName, result);
}

}  // namespace kvds
